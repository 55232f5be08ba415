#include "DispositionWriter.h"

#include "VirtualKeyboard.h"

void DispositionWriter::carryOut(quint16 code, qint32 value, HyperKeyDisposition::Kind disposition)
{
    switch (disposition) {
    case HyperKeyDisposition::Kind::passThrough:
        passThrough(code, value);
        break;
    case HyperKeyDisposition::Kind::passThroughAsHyper:
        if (value == 1)
            pressHyperModifiers(code);
        passThrough(code, value);
        break;
    case HyperKeyDisposition::Kind::sendEscape:
        tap(KEY_ESC);
        break;
    case HyperKeyDisposition::Kind::suppress:
    case HyperKeyDisposition::Kind::perform:
        break;
    }
    // Whatever became of the key-up, the chord it started is over, also when the trigger went up first.
    if (value == 0)
        releaseHyperModifiers(code);
}

void DispositionWriter::tap(quint16 code)
{
    write(code, 1);
    write(code, 0);
    m_down.reset(code);
    m_heldByUser.reset(code);
}

void DispositionWriter::releaseAll()
{
    for (quint16 code = 0; code < KEY_CNT; ++code) {
        if (m_down.test(code))
            write(code, 0);
    }
    m_down.reset();
    m_heldByUser.reset();
    m_chordModifiers.fill(0);
    m_chordCounts.fill(0);
}

void DispositionWriter::passThrough(quint16 code, qint32 value)
{
    if (value == 1) {
        m_heldByUser.set(code);
        if (!m_down.test(code)) {
            write(code, 1);
            m_down.set(code);
        }
    } else if (value == 2) {
        if (m_down.test(code))
            write(code, 2);
    } else {
        m_heldByUser.reset(code);
        if (m_down.test(code) && !isHeldForAChord(code)) {
            write(code, 0);
            m_down.reset(code);
        }
    }
}

void DispositionWriter::pressHyperModifiers(quint16 code)
{
    // A key pressed again without its key-up (a lost event) must not hold its first chord for ever.
    releaseHyperModifiers(code);
    std::uint8_t pressed = 0;
    for (std::size_t index = 0; index < hyperModifiers.size(); ++index) {
        const auto [left, right] = hyperModifiers[index];
        if (m_chordCounts[index] == 0) {
            // One the user already holds stays the user's.
            if (m_down.test(left) || m_down.test(right))
                continue;
            write(left, 1);
            m_down.set(left);
        }
        ++m_chordCounts[index];
        pressed |= std::uint8_t(1u << index);
    }
    m_chordModifiers[code] = pressed;
}

void DispositionWriter::releaseHyperModifiers(quint16 code)
{
    const std::uint8_t pressed = m_chordModifiers[code];
    if (pressed == 0)
        return;
    m_chordModifiers[code] = 0;
    for (std::size_t index = 0; index < hyperModifiers.size(); ++index) {
        if ((pressed & (1u << index)) == 0 || --m_chordCounts[index] > 0)
            continue;
        const quint16 left = hyperModifiers[index][0];
        if (!m_heldByUser.test(left) && m_down.test(left)) {
            write(left, 0);
            m_down.reset(left);
        }
    }
}

bool DispositionWriter::isHeldForAChord(quint16 code) const
{
    for (std::size_t index = 0; index < hyperModifiers.size(); ++index) {
        if (hyperModifiers[index][0] == code)
            return m_chordCounts[index] > 0;
    }
    return false;
}

void DispositionWriter::write(quint16 code, qint32 value)
{
    if (m_keyboard != nullptr)
        m_keyboard->write(code, value);
}
