#pragma once

#include "Model/KeyBinding.h"
#include "Model/RawKeyEvent.h"

#include <QList>

// A binding on every key of the keyboard picture, as a heavy user has them.
QList<KeyBinding> fortyEightBindings();
// Typing, hyper chords on bound and unbound keys, taps and double taps.
QList<RawKeyEvent> realisticStream();
