#include "app/SpinEdit.h"

#include <limits>

#include <QLineEdit>
#include <QStyle>

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

bool IsAsciiSpace(QChar c) { return c == QLatin1Char(' '); }

}  // namespace

std::int32_t SpinTextValue(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == QLatin1Char('-') || text[begin] == QLatin1Char('+'))) {
        negative = text[begin] == QLatin1Char('-');
        ++begin;
    }
    if (begin == end)
        return 0;

    // The magnitude may reach 2^31 only for a negative number. Checking after every digit keeps
    // the sum far from overflowing however many digits are typed.
    const std::int64_t limit = negative ? -Int32Min : Int32Max;
    std::int64_t magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        // Only ASCII digits: QChar::isDigit would let other scripts' digits through.
        if (c < u'0' || c > u'9')
            return 0;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::Changed);
}

std::int32_t TSpinEdit::Value() const
{
    // Read at every frame. QLineEdit::text() hands out the shared string it holds, so nothing
    // is allocated here.
    return SpinTextValue(lineEdit()->text());
}

void TSpinEdit::SetValue(std::int32_t value) { lineEdit()->setText(QString::number(value)); }

void TSpinEdit::stepBy(int steps)
{
    std::int64_t next = static_cast<std::int64_t>(Value()) + steps;
    if (next < Int32Min)
        next = Int32Min;
    if (next > Int32Max)
        next = Int32Max;
    SetValue(static_cast<std::int32_t>(next));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const std::int32_t value = Value();
    StepEnabled enabled = StepNone;
    if (value > Int32Min)
        enabled |= StepDownEnabled;
    if (value < Int32Max)
        enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State TSpinEdit::validate(QString&, int&) const
{
    // Any text may stand in the field; what is not a number counts as 0.
    return QValidator::Acceptable;
}
