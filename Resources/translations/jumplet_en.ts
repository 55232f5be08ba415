<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AppCopy</name>
    <message id="app.tagline">
        <source>Jump to any app with Caps Lock and a single key.</source>
        <translation>Jump to any app with Caps Lock and a single key.</translation>
    </message>
    <message id="menu.checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message id="menu.hideOthers">
        <source>Hide Others</source>
        <translation>Hide Others</translation>
    </message>
    <message id="menu.showAll">
        <source>Show All</source>
        <translation>Show All</translation>
    </message>
    <message id="menu.edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="menu.undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="menu.redo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="menu.cut">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="menu.copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="menu.paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="menu.selectAll">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="menu.window">
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message id="menu.minimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="menu.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="menu.about">
        <source>About %1</source>
        <translation>About %1</translation>
    </message>
    <message id="menu.hide">
        <source>Hide %1</source>
        <translation>Hide %1</translation>
    </message>
    <message id="menu.quit">
        <source>Quit %1</source>
        <translation>Quit %1</translation>
    </message>
    <message id="menuBar.tooltip">
        <source>Jumplet: hold Caps Lock and press a key to jump to an app</source>
        <translation>Jumplet: hold Caps Lock and press a key to jump to an app</translation>
    </message>
    <message id="menuBar.secureInputTooltip">
        <source>Jumplet is paused while another app protects what you type</source>
        <translation>Jumplet is paused while another app protects what you type</translation>
    </message>
    <message id="menuBar.showApp">
        <source>Open Jumplet</source>
        <translation>Open Jumplet</translation>
    </message>
    <message id="menuBar.showCheatSheet">
        <source>Show Cheat Sheet</source>
        <translation>Show Cheat Sheet</translation>
    </message>
    <message id="menuBar.openSettings">
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message id="menuBar.about">
        <source>About Jumplet</source>
        <translation>About Jumplet</translation>
    </message>
    <message id="menuBar.hyperShortcut">
        <source>⇪ %1</source>
        <translation>⇪ %1</translation>
    </message>
    <message id="dashboard.whatsNew">
        <source>What’s New</source>
        <translation>What’s New</translation>
    </message>
    <message id="dashboard.fix">
        <source>Fix</source>
        <translation>Fix</translation>
    </message>
    <message id="dashboard.open">
        <source>Open %1</source>
        <translation>Open %1</translation>
    </message>
    <message id="dashboard.issue.hyperKeyOff">
        <source>The hyper key is off</source>
        <translation>The hyper key is off</translation>
    </message>
    <message id="dashboard.issue.hyperKeyOff.detail">
        <source>Caps Lock works as usual and your shortcuts don’t respond. Turn the hyper key on in General.</source>
        <translation>Caps Lock works as usual and your shortcuts don’t respond. Turn the hyper key on in General.</translation>
    </message>
    <message id="dashboard.issue.accessibility">
        <source>Jumplet needs keyboard access</source>
        <translation>Jumplet needs keyboard access</translation>
    </message>
    <message id="dashboard.issue.accessibility.detail">
        <source>Allow Jumplet to watch for Caps Lock and your shortcuts. Once it’s allowed, they work right away.</source>
        <translation>Allow Jumplet to watch for Caps Lock and your shortcuts. Once it’s allowed, they work right away.</translation>
    </message>
    <message id="dashboard.issue.capsLock">
        <source>Caps Lock is remapped by your system</source>
        <translation>Caps Lock is remapped by your system</translation>
    </message>
    <message id="dashboard.issue.capsLock.detail">
        <source>A system keyboard setting changes what Caps Lock does, so Jumplet can’t use it. Set Caps Lock back to Caps Lock.</source>
        <translation>A system keyboard setting changes what Caps Lock does, so Jumplet can’t use it. Set Caps Lock back to Caps Lock.</translation>
    </message>
    <message id="dashboard.issue.nextWindow">
        <source>The next-window shortcut is off</source>
        <translation>The next-window shortcut is off</translation>
    </message>
    <message id="dashboard.issue.nextWindow.detail">
        <source>Pressing a key again can’t switch between an app’s windows until the system shortcut “Move focus to next window” is turned on.</source>
        <translation>Pressing a key again can’t switch between an app’s windows until the system shortcut “Move focus to next window” is turned on.</translation>
    </message>
    <message id="dashboard.issue.secureInput">
        <source>Secure input is on</source>
        <translation>Secure input is on</translation>
    </message>
    <message id="dashboard.issue.secureInput.detail">
        <source>Another app is protecting what you type, for example in a password field. Your shortcuts work again once it stops.</source>
        <translation>Another app is protecting what you type, for example in a password field. Your shortcuts work again once it stops.</translation>
    </message>
    <message id="dashboard.issue.tray">
        <source>No system tray on this desktop</source>
        <translation>No system tray on this desktop</translation>
    </message>
    <message id="dashboard.issue.tray.detail">
        <source>Jumplet keeps working, but its icon has nowhere to go, so this window opens each time Jumplet starts. On GNOME, the AppIndicator extension adds a tray.</source>
        <translation>Jumplet keeps working, but its icon has nowhere to go, so this window opens each time Jumplet starts. On GNOME, the AppIndicator extension adds a tray.</translation>
    </message>
    <message id="dashboard.issue.launchOnly">
        <source>Jumps open applications but cannot switch windows here</source>
        <translation>Jumps open applications but cannot switch windows here</translation>
    </message>
    <message id="dashboard.issue.launchOnly.detail">
        <source>This desktop lets no program bring another's windows forward, so a jump starts the application again, which brings most applications to the front. Cycling through windows works on sway, i3, KDE Plasma and X11 sessions.</source>
        <translation>This desktop lets no program bring another's windows forward, so a jump starts the application again, which brings most applications to the front. Cycling through windows works on sway, i3, KDE Plasma and X11 sessions.</translation>
    </message>
    <message id="dashboard.issue.switchingAfterLogin">
        <source>Log out and back in once to finish setting up window switching</source>
        <translation>Log out and back in once to finish setting up window switching</translation>
    </message>
    <message id="dashboard.issue.switchingAfterLogin.detail">
        <source>Jumplet has installed its GNOME Shell extension, which brings windows forward and cycles through them. GNOME Shell takes up a new extension at the next login; until then a jump starts the application again.</source>
        <translation>Jumplet has installed its GNOME Shell extension, which brings windows forward and cycles through them. GNOME Shell takes up a new extension at the next login; until then a jump starts the application again.</translation>
    </message>
    <message id="dashboard.issue.switchingOff">
        <source>Jumplet’s GNOME Shell extension is switched off</source>
        <translation>Jumplet’s GNOME Shell extension is switched off</translation>
    </message>
    <message id="dashboard.issue.switchingOff.detail">
        <source>The extension brings windows forward and cycles through them, and shows Jumplet in the top bar. It, or every extension of yours, is switched off in GNOME’s Extensions settings, so a jump starts the application again. Fix switches it on.</source>
        <translation>The extension brings windows forward and cycles through them, and shows Jumplet in the top bar. It, or every extension of yours, is switched off in GNOME’s Extensions settings, so a jump starts the application again. Fix switches it on.</translation>
    </message>
    <message id="dashboard.issue.notSaved">
        <source>Jumplet can’t save your changes</source>
        <translation>Jumplet can’t save your changes</translation>
    </message>
    <message id="dashboard.issue.notSaved.detail">
        <source>Writing to %1 failed, for example because the disk is full or the folder is read-only. What was saved before is untouched. Make room or allow writing there, then make your change again.</source>
        <translation>Writing to %1 failed, for example because the disk is full or the folder is read-only. What was saved before is untouched. Make room or allow writing there, then make your change again.</translation>
    </message>
    <message id="dashboard.issue.syncFolder">
        <source>Your synchronized folder is missing</source>
        <translation>Your synchronized folder is missing</translation>
    </message>
    <message id="dashboard.issue.syncFolder.detail">
        <source>%1 can’t be reached, so Jumplet uses the shortcuts kept on this computer. Reconnect the drive or choose another folder in General; Jumplet goes back to the folder by itself once it’s there.</source>
        <translation>%1 can’t be reached, so Jumplet uses the shortcuts kept on this computer. Reconnect the drive or choose another folder in General; Jumplet goes back to the folder by itself once it’s there.</translation>
    </message>
    <message id="dashboard.issue.conflict">
        <source>Another computer changed %1 at the same time</source>
        <translation>Another computer changed %1 at the same time</translation>
    </message>
    <message id="dashboard.issue.conflict.detail">
        <source>The synchronized folder holds two versions of this key’s shortcut. The one this computer had is in use until you choose which to keep.</source>
        <translation>The synchronized folder holds two versions of this key’s shortcut. The one this computer had is in use until you choose which to keep.</translation>
    </message>
    <message id="dashboard.issue.menuKey">
        <source>Your Jumplet key is taken</source>
        <translation>Your Jumplet key is taken</translation>
    </message>
    <message id="dashboard.issue.menuKey.detail">
        <source>Your shortcut for %1 uses the same key, so the key opens %1 instead of Jumplet. Choose another Jumplet key in General.</source>
        <translation>Your shortcut for %1 uses the same key, so the key opens %1 instead of Jumplet. Choose another Jumplet key in General.</translation>
    </message>
    <message id="preferences.open">
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message id="preferences.keyBindings">
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message id="preferences.general">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="keyboardImage.export">
        <source>Save a picture of your keyboard with its shortcuts</source>
        <translation>Save a picture of your keyboard with its shortcuts</translation>
    </message>
    <message id="keyboardImage.fileName">
        <source>Jumplet Keyboard.png</source>
        <translation>Jumplet Keyboard.png</translation>
    </message>
    <message id="keyboardImage.layout">
        <source>Save Image</source>
        <translation>Save Image</translation>
    </message>
    <message id="onboarding.title">
        <source>Welcome to Jumplet</source>
        <translation>Welcome to Jumplet</translation>
    </message>
    <message id="onboarding.skip">
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message id="onboarding.finish">
        <source>Get Started</source>
        <translation>Get Started</translation>
    </message>
    <message id="onboarding.search">
        <source>Search apps</source>
        <translation>Search apps</translation>
    </message>
    <message id="onboarding.detail">
        <source>Pick up to %1 apps you use every day. Each one gets a letter: hold Caps Lock and press it to jump there.</source>
        <translation>Pick up to %1 apps you use every day. Each one gets a letter: hold Caps Lock and press it to jump there.</translation>
    </message>
    <message id="onboarding.selectedCount">
        <source>%1 of %2 selected</source>
        <translation>%1 of %2 selected</translation>
    </message>
    <message id="shortcuts.title">
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message id="shortcuts.holdPrefix">
        <source>Hold </source>
        <translation>Hold </translation>
    </message>
    <message id="shortcuts.capsLock">
        <source>Caps Lock</source>
        <translation>Caps Lock</translation>
    </message>
    <message id="shortcuts.cheatSheetLead">
        <source>Cheat sheet:</source>
        <translation>Cheat sheet:</translation>
    </message>
    <message id="shortcuts.typeToFind">
        <source>Type to find an app</source>
        <translation>Type to find an app</translation>
    </message>
    <message id="shortcuts.holdSuffix">
        <source> and press a key to jump to its app.</source>
        <translation> and press a key to jump to its app.</translation>
    </message>
    <message id="shortcuts.howItWorks">
        <source>Jumplet opens the app when it isn’t running and brings it to the front when it is.</source>
        <translation>Jumplet opens the app when it isn’t running and brings it to the front when it is.</translation>
    </message>
    <message id="shortcuts.doubleTap">
        <source> Double-tap Caps Lock to turn capitals on or off.</source>
        <translation> Double-tap Caps Lock to turn capitals on or off.</translation>
    </message>
    <message id="shortcuts.otherDesktop">
        <source> If the app’s window is on another desktop, Jumplet takes you there.</source>
        <translation> If the app’s window is on another desktop, Jumplet takes you there.</translation>
    </message>
    <message id="shortcuts.repeatThisDesktop">
        <source> Press the same key again for the app’s next window on this desktop, or [include every desktop](jumplet:windows).</source>
        <translation> Press the same key again for the app’s next window on this desktop, or [include every desktop](jumplet:windows).</translation>
    </message>
    <message id="shortcuts.repeatAllDesktops">
        <source> Press the same key again for the app’s next window on any desktop ([change](jumplet:windows)).</source>
        <translation> Press the same key again for the app’s next window on any desktop ([change](jumplet:windows)).</translation>
    </message>
    <message id="shortcuts.numberRow">
        <source>Numbers</source>
        <translation>Numbers</translation>
    </message>
    <message id="shortcuts.numberRow.help">
        <source>Show the number keys, so you can give them apps too</source>
        <translation>Show the number keys, so you can give them apps too</translation>
    </message>
    <message id="shortcuts.symbolRow">
        <source>Symbols</source>
        <translation>Symbols</translation>
    </message>
    <message id="shortcuts.symbolRow.help">
        <source>Show the punctuation keys, so you can give them apps too</source>
        <translation>Show the punctuation keys, so you can give them apps too</translation>
    </message>
    <message id="shortcuts.add">
        <source>Add Shortcut</source>
        <translation>Add Shortcut</translation>
    </message>
    <message id="shortcuts.assign">
        <source>Choose an app for this key</source>
        <translation>Choose an app for this key</translation>
    </message>
    <message id="shortcuts.menuKey">
        <source>Opens Jumplet</source>
        <translation>Opens Jumplet</translation>
    </message>
    <message id="shortcuts.layoutKey">
        <source>Shows the cheat sheet</source>
        <translation>Shows the cheat sheet</translation>
    </message>
    <message id="shortcuts.changeInGeneral">
        <source>Change in General…</source>
        <translation>Change in General…</translation>
    </message>
    <message id="shortcuts.savedPrefix">
        <source>about </source>
        <translation>about </translation>
    </message>
    <message id="shortcuts.savedSuffix">
        <source> saved</source>
        <translation> saved</translation>
    </message>
    <message id="shortcuts.cheatSheetKey">
        <source>Caps Lock + %1</source>
        <translation>Caps Lock + %1</translation>
    </message>
    <message id="shortcuts.remove">
        <source>Remove Shortcut for %1</source>
        <translation>Remove Shortcut for %1</translation>
    </message>
    <message id="shortcuts.change">
        <source>Choose Another App for %1…</source>
        <translation>Choose Another App for %1…</translation>
    </message>
    <message id="shortcuts.unassigned">
        <source>%1, no app</source>
        <translation>%1, no app</translation>
    </message>
    <message id="shortcuts.accessibilityLabel">
        <source>%1, opens %2</source>
        <translation>%1, opens %2</translation>
    </message>
    <message id="shortcuts.jumpCount.one">
        <source>%1 jump</source>
        <translation>%1 jump</translation>
    </message>
    <message id="shortcuts.jumpCount.other">
        <source>%1 jumps</source>
        <translation>%1 jumps</translation>
    </message>
    <message id="shortcuts.shortcut">
        <source> shortcut</source>
        <translation> shortcut</translation>
    </message>
    <message id="shortcuts.shortcuts">
        <source> shortcuts</source>
        <translation> shortcuts</translation>
    </message>
    <message id="shortcuts.jump">
        <source> jump</source>
        <translation> jump</translation>
    </message>
    <message id="shortcuts.jumps">
        <source> jumps</source>
        <translation> jumps</translation>
    </message>
    <message id="shortcuts.duration.hours">
        <source>%1 hr</source>
        <translation>%1 hr</translation>
    </message>
    <message id="shortcuts.duration.minutes">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="shortcuts.duration.separator">
        <source>, </source>
        <translation>, </translation>
    </message>
    <message id="bindingEditor.title">
        <source>New Shortcut</source>
        <translation>New Shortcut</translation>
    </message>
    <message id="bindingEditor.chooseApp">
        <source>Choose an app</source>
        <translation>Choose an app</translation>
    </message>
    <message id="bindingEditor.stepKey">
        <source>2. Choose a key</source>
        <translation>2. Choose a key</translation>
    </message>
    <message id="bindingEditor.stepApp">
        <source>1. Choose an app</source>
        <translation>1. Choose an app</translation>
    </message>
    <message id="bindingEditor.pressAKey">
        <source>Record a Key</source>
        <translation>Record a Key</translation>
    </message>
    <message id="bindingEditor.recording">
        <source>Press a key…</source>
        <translation>Press a key…</translation>
    </message>
    <message id="bindingEditor.change">
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message id="bindingEditor.clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="bindingEditor.none">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="bindingEditor.suggested">
        <source>Suggested keys</source>
        <translation>Suggested keys</translation>
    </message>
    <message id="bindingEditor.searchApps">
        <source>Search apps</source>
        <translation>Search apps</translation>
    </message>
    <message id="bindingEditor.reservedKey">
        <source>Caps Lock is the hyper key itself. Choose another key.</source>
        <translation>Caps Lock is the hyper key itself. Choose another key.</translation>
    </message>
    <message id="bindingEditor.menuKeyTaken">
        <source>This key opens Jumplet. Choose another key, or change the Jumplet key in General.</source>
        <translation>This key opens Jumplet. Choose another key, or change the Jumplet key in General.</translation>
    </message>
    <message id="bindingEditor.layoutKeyTaken">
        <source>This key shows the cheat sheet. Choose another key, or change the cheat sheet key in General.</source>
        <translation>This key shows the cheat sheet. Choose another key, or change the cheat sheet key in General.</translation>
    </message>
    <message id="bindingEditor.titleForKey">
        <source>Shortcut for %1</source>
        <translation>Shortcut for %1</translation>
    </message>
    <message id="bindingEditor.alreadyBound">
        <source>This key already opens %1. Choose another key.</source>
        <translation>This key already opens %1. Choose another key.</translation>
    </message>
    <message id="bindingConflict.title">
        <source>Which Shortcut Should %1 Keep?</source>
        <translation>Which Shortcut Should %1 Keep?</translation>
    </message>
    <message id="bindingConflict.detail">
        <source>Another computer changed this key at the same time as this one. Keep one version; the other is set aside in the shortcuts folder, not deleted.</source>
        <translation>Another computer changed this key at the same time as this one. Keep one version; the other is set aside in the shortcuts folder, not deleted.</translation>
    </message>
    <message id="bindingConflict.madeOn">
        <source>Set %1</source>
        <translation>Set %1</translation>
    </message>
    <message id="bindingConflict.inUse">
        <source>In use now</source>
        <translation>In use now</translation>
    </message>
    <message id="bindingConflict.keep">
        <source>Keep</source>
        <translation>Keep</translation>
    </message>
    <message id="bindingConflict.later">
        <source>Not Now</source>
        <translation>Not Now</translation>
    </message>
    <message id="general.hyperKeyTitle">
        <source>Hyper Key</source>
        <translation>Hyper Key</translation>
    </message>
    <message id="general.windowsTitle">
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message id="general.hyperKeyToggle">
        <source>Use Caps Lock as the hyper key</source>
        <translation>Use Caps Lock as the hyper key</translation>
    </message>
    <message id="general.hyperKeyDetail">
        <source>Hold Caps Lock and press a key to jump to its app. Turn this off to give Caps Lock its usual job back.</source>
        <translation>Hold Caps Lock and press a key to jump to its app. Turn this off to give Caps Lock its usual job back.</translation>
    </message>
    <message id="general.escapeOnTap">
        <source>Tap for Escape</source>
        <translation>Tap for Escape</translation>
    </message>
    <message id="general.escapeOnTapDetail">
        <source>A quick tap of Caps Lock on its own sends Escape.</source>
        <translation>A quick tap of Caps Lock on its own sends Escape.</translation>
    </message>
    <message id="general.doubleTapCapsLock">
        <source>Double-tap for Caps Lock</source>
        <translation>Double-tap for Caps Lock</translation>
    </message>
    <message id="general.doubleTapCapsLockDetail">
        <source>Tap Caps Lock twice in quick succession to turn capitals on or off.</source>
        <translation>Tap Caps Lock twice in quick succession to turn capitals on or off.</translation>
    </message>
    <message id="general.menuKey">
        <source>Jumplet key</source>
        <translation>Jumplet key</translation>
    </message>
    <message id="general.menuKeyDetail">
        <source>With Caps Lock held, this key opens Jumplet’s window.</source>
        <translation>With Caps Lock held, this key opens Jumplet’s window.</translation>
    </message>
    <message id="general.cycleAllDesktops">
        <source>Cycle through windows on all desktops</source>
        <translation>Cycle through windows on all desktops</translation>
    </message>
    <message id="general.cycleDetail">
        <source>Pressing an app’s key again moves to its next window, on every desktop instead of only the current one.</source>
        <translation>Pressing an app’s key again moves to its next window, on every desktop instead of only the current one.</translation>
    </message>
    <message id="general.menuKeyIsLayoutKey">
        <source>That key already shows the cheat sheet.</source>
        <translation>That key already shows the cheat sheet.</translation>
    </message>
    <message id="general.layoutKey">
        <source>Cheat sheet key</source>
        <translation>Cheat sheet key</translation>
    </message>
    <message id="general.layoutKeyDetail">
        <source>With Caps Lock held, this key shows all your shortcuts at a glance.</source>
        <translation>With Caps Lock held, this key shows all your shortcuts at a glance.</translation>
    </message>
    <message id="general.layoutKeyIsMenuKey">
        <source>That key already opens Jumplet.</source>
        <translation>That key already opens Jumplet.</translation>
    </message>
    <message id="general.startupTitle">
        <source>Startup</source>
        <translation>Startup</translation>
    </message>
    <message id="general.launchAtLogin">
        <source>Open at login</source>
        <translation>Open at login</translation>
    </message>
    <message id="general.launchAtLoginDetail">
        <source>Start Jumplet when you log in, so your shortcuts are always ready.</source>
        <translation>Start Jumplet when you log in, so your shortcuts are always ready.</translation>
    </message>
    <message id="general.dataTitle">
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message id="general.exportShortcuts">
        <source>Export Shortcuts…</source>
        <translation>Export Shortcuts…</translation>
    </message>
    <message id="general.exportShortcutsDetail">
        <source>Save your shortcuts to a file, as a backup or to use on another computer.</source>
        <translation>Save your shortcuts to a file, as a backup or to use on another computer.</translation>
    </message>
    <message id="general.importShortcuts">
        <source>Import Shortcuts…</source>
        <translation>Import Shortcuts…</translation>
    </message>
    <message id="general.importShortcutsDetail">
        <source>Add shortcuts from a file that Jumplet exported.</source>
        <translation>Add shortcuts from a file that Jumplet exported.</translation>
    </message>
    <message id="general.importReplaceTitle">
        <source>Replace your shortcuts?</source>
        <translation>Replace your shortcuts?</translation>
    </message>
    <message id="general.importReplaceMessage">
        <source>Replace all your shortcuts with the imported ones, or keep your other shortcuts and change only the keys the file uses.</source>
        <translation>Replace all your shortcuts with the imported ones, or keep your other shortcuts and change only the keys the file uses.</translation>
    </message>
    <message id="general.importReplaceAll">
        <source>Replace All</source>
        <translation>Replace All</translation>
    </message>
    <message id="general.importKeepOthers">
        <source>Keep Others</source>
        <translation>Keep Others</translation>
    </message>
    <message id="general.importTooLarge">
        <source>This file is too large to be a shortcuts file.</source>
        <translation>This file is too large to be a shortcuts file.</translation>
    </message>
    <message id="general.importUnreadable">
        <source>This file can’t be read as Jumplet shortcuts.</source>
        <translation>This file can’t be read as Jumplet shortcuts.</translation>
    </message>
    <message id="general.exportFailed">
        <source>The shortcuts file couldn’t be saved: %1</source>
        <translation>The shortcuts file couldn’t be saved: %1</translation>
    </message>
    <message id="general.shortcutsFileName">
        <source>Jumplet Shortcuts.json</source>
        <translation>Jumplet Shortcuts.json</translation>
    </message>
    <message id="general.capsLockRemappedBySystem">
        <source>Caps Lock is remapped by your system</source>
        <translation>Caps Lock is remapped by your system</translation>
    </message>
    <message id="general.capsLockRemappedSteps">
        <source>Open your keyboard settings and set Caps Lock back to Caps Lock, so Jumplet can use it as the hyper key.</source>
        <translation>Open your keyboard settings and set Caps Lock back to Caps Lock, so Jumplet can use it as the hyper key.</translation>
    </message>
    <message id="general.capsLockOptionInSettings">
        <source>Your keyboard option %1 gives Caps Lock another meaning. Remove it in your keyboard settings, or with this command, so Jumplet can use Caps Lock as the hyper key:</source>
        <translation>Your keyboard option %1 gives Caps Lock another meaning. Remove it in your keyboard settings, or with this command, so Jumplet can use Caps Lock as the hyper key:</translation>
    </message>
    <message id="general.capsLockOptionByCommand">
        <source>Your keyboard option %1 gives Caps Lock another meaning. Remove it with this command so Jumplet can use Caps Lock as the hyper key:</source>
        <translation>Your keyboard option %1 gives Caps Lock another meaning. Remove it with this command so Jumplet can use Caps Lock as the hyper key:</translation>
    </message>
    <message id="general.raycastHyperKey">
        <source>Raycast also uses Caps Lock as a hyper key. Turn it off in one of the two apps so they don’t get in each other’s way.</source>
        <translation>Raycast also uses Caps Lock as a hyper key. Turn it off in one of the two apps so they don’t get in each other’s way.</translation>
    </message>
    <message id="general.cantFindIt">
        <source>Can’t find it?</source>
        <translation>Can’t find it?</translation>
    </message>
    <message id="general.openKeyboardSettings">
        <source>Open Keyboard Settings</source>
        <translation>Open Keyboard Settings</translation>
    </message>
    <message id="general.accessibility">
        <source>Keyboard access</source>
        <translation>Keyboard access</translation>
    </message>
    <message id="general.permissionGranted">
        <source>Allowed</source>
        <translation>Allowed</translation>
    </message>
    <message id="general.openSystemSettings">
        <source>Allow Access…</source>
        <translation>Allow Access…</translation>
    </message>
    <message id="general.permissionsDetail">
        <source>Jumplet needs keyboard access to notice Caps Lock and your shortcuts. It never records or sends what you type.</source>
        <translation>Jumplet needs keyboard access to notice Caps Lock and your shortcuts. It never records or sends what you type.</translation>
    </message>
    <message id="general.menuKeyBound">
        <source>That key already opens %1.</source>
        <translation>That key already opens %1.</translation>
    </message>
    <message id="general.menuKeyShadowed">
        <source>Your shortcut for %1 uses this key too, so it opens %1 instead of Jumplet.</source>
        <translation>Your shortcut for %1 uses this key too, so it opens %1 instead of Jumplet.</translation>
    </message>
    <message id="general.layoutKeyShadowed">
        <source>Your shortcut for %1 uses this key too, so it opens %1 instead of the cheat sheet.</source>
        <translation>Your shortcut for %1 uses this key too, so it opens %1 instead of the cheat sheet.</translation>
    </message>
    <message id="general.loginItemFailed">
        <source>Jumplet couldn’t change whether it opens at login: %1</source>
        <translation>Jumplet couldn’t change whether it opens at login: %1</translation>
    </message>
    <message id="about.checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message id="about.license">
        <source>License: GPL 3.0 or later</source>
        <translation>License: GPL 3.0 or later</translation>
    </message>
    <message id="about.acknowledgements">
        <source>Acknowledgements</source>
        <translation>Acknowledgements</translation>
    </message>
    <message id="about.version">
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message id="profiles.defaultName">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="profiles.new">
        <source>New Profile</source>
        <translation>New Profile</translation>
    </message>
    <message id="profiles.selectorAccessibilityLabel">
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message id="profiles.rename.title">
        <source>Edit Profile</source>
        <translation>Edit Profile</translation>
    </message>
    <message id="profiles.rename.namePlaceholder">
        <source>Profile name</source>
        <translation>Profile name</translation>
    </message>
    <message id="profiles.rename.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="profiles.rename.delete">
        <source>Delete Profile</source>
        <translation>Delete Profile</translation>
    </message>
    <message id="profiles.delete.sharedTitle">
        <source>Delete “%1” on every computer?</source>
        <translation>Delete “%1” on every computer?</translation>
    </message>
    <message id="profiles.delete.sharedMessage">
        <source>This profile’s shortcuts are in your synchronized folder. Other computers that use the folder will see them go. Jumplet keeps them in the folder as “bindings (deleted …)”, so they can be brought back by hand.</source>
        <translation>This profile’s shortcuts are in your synchronized folder. Other computers that use the folder will see them go. Jumplet keeps them in the folder as “bindings (deleted …)”, so they can be brought back by hand.</translation>
    </message>
    <message id="profiles.copyName">
        <source>%1 Copy</source>
        <translation>%1 Copy</translation>
    </message>
    <message id="profiles.editAccessibilityLabel">
        <source>Edit %1</source>
        <translation>Edit %1</translation>
    </message>
    <message id="common.noMatchingApps">
        <source>No app matches “%1”.</source>
        <translation>No app matches “%1”.</translation>
    </message>
    <message id="common.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="common.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="common.select">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="sync.title">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="sync.detail">
        <source>Keep your shortcuts in a synced folder to share them between your computers.</source>
        <translation>Keep your shortcuts in a synced folder to share them between your computers.</translation>
    </message>
    <message id="sync.off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="sync.iCloud">
        <source>iCloud Drive</source>
        <translation>iCloud Drive</translation>
    </message>
    <message id="sync.custom">
        <source>Custom Folder</source>
        <translation>Custom Folder</translation>
    </message>
    <message id="sync.locationFolder">
        <source>No folder chosen</source>
        <translation>No folder chosen</translation>
    </message>
    <message id="sync.changeFolder">
        <source>Choose Folder…</source>
        <translation>Choose Folder…</translation>
    </message>
    <message id="sync.choosePrompt">
        <source>Choose a folder to keep your Jumplet shortcuts in</source>
        <translation>Choose a folder to keep your Jumplet shortcuts in</translation>
    </message>
    <message id="sync.unavailable">
        <source>The sync folder isn’t available. Check that it exists and that its sync service is running.</source>
        <translation>The sync folder isn’t available. Check that it exists and that its sync service is running.</translation>
    </message>
    <message id="sync.layoutNote">
        <source>Shortcuts are synced by key position: on a computer with another keyboard layout they stay on the same physical keys.</source>
        <translation>Shortcuts are synced by key position: on a computer with another keyboard layout they stay on the same physical keys.</translation>
    </message>
    <message id="sync.sharedFolderNote">
        <source>Jumplet only reads and writes this folder. A sync service such as Syncthing, Nextcloud or Dropbox carries it between your computers.</source>
        <translation>Jumplet only reads and writes this folder. A sync service such as Syncthing, Nextcloud or Dropbox carries it between your computers.</translation>
    </message>
    <message id="sync.confirmTitle">
        <source>This folder already has shortcuts</source>
        <translation>This folder already has shortcuts</translation>
    </message>
    <message id="sync.confirmMessage">
        <source>Use the shortcuts already in the folder, or replace them with the ones on this computer? Replaced shortcuts are set aside in the folder, not deleted.</source>
        <translation>Use the shortcuts already in the folder, or replace them with the ones on this computer? Replaced shortcuts are set aside in the folder, not deleted.</translation>
    </message>
    <message id="sync.adopt">
        <source>Use the Folder’s Shortcuts</source>
        <translation>Use the Folder’s Shortcuts</translation>
    </message>
    <message id="sync.replace">
        <source>Use This Computer’s Shortcuts</source>
        <translation>Use This Computer’s Shortcuts</translation>
    </message>
    <message id="sync.copying">
        <source>Copying your shortcuts…</source>
        <translation>Copying your shortcuts…</translation>
    </message>
    <message id="sync.failed">
        <source>Jumplet couldn’t switch the sync folder, so your shortcuts stay where they were: %1</source>
        <translation>Jumplet couldn’t switch the sync folder, so your shortcuts stay where they were: %1</translation>
    </message>
    <message id="keyboardService.installFailedTitle">
        <source>Jumplet couldn’t install its keyboard service</source>
        <translation>Jumplet couldn’t install its keyboard service</translation>
    </message>
    <message id="keyboardService.installCancelled">
        <source>The administrator password was not given, so nothing was installed. Press Fix again when you’re ready.</source>
        <translation>The administrator password was not given, so nothing was installed. Press Fix again when you’re ready.</translation>
    </message>
    <message id="keyboardService.installNoAgent">
        <source>No password prompt could be shown (pkexec found no authentication agent). Install the service from a terminal: %1</source>
        <translation>No password prompt could be shown (pkexec found no authentication agent). Install the service from a terminal: %1</translation>
    </message>
    <message id="keyboardService.installFailed">
        <source>The installer stopped with code %1. Install the service from a terminal: %2</source>
        <translation>The installer stopped with code %1. Install the service from a terminal: %2</translation>
    </message>
    <message id="keyboardService.installerMissing">
        <source>This copy of Jumplet came without the installer of its keyboard service. Install the service from a terminal: %1</source>
        <translation>This copy of Jumplet came without the installer of its keyboard service. Install the service from a terminal: %1</translation>
    </message>
</context>
</TS>
