/*
 * Writes a key code as decimal text into a new QMimeData, and reads such text back digit by digit.
 * Reading accepts only decimal digits after an optional plus sign, so empty text, a lone "+", a
 * minus sign or spaces all give nothing.
 */
#include "KeyDrop.h"

#include <QMimeData>

#include <limits>

QMimeData* KeyDrop::payload(PhysicalKeyCode keyCode)
{
    auto* data = new QMimeData;
    data->setText(QString::number(keyCode));
    return data;
}

std::optional<PhysicalKeyCode> KeyDrop::parse(const QString& text)
{
    QStringView digits(text);
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        value = value * 10 + quint32(character.unicode() - u'0');
        // Checked after every digit, so the value stays within the key code's range and quint32
        // cannot wrap: "65536" is refused at its fifth digit.
        if (value > std::numeric_limits<PhysicalKeyCode>::max())
            return std::nullopt;
    }
    return PhysicalKeyCode(value);
}

std::optional<PhysicalKeyCode> KeyDrop::parse(const QMimeData& data)
{
    if (!data.hasText())
        return std::nullopt;
    return parse(data.text());
}
