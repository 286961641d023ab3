#include "app/SpinEdit.h"

#include <limits>

#include "scene/SpinText.h"

#include <QLineEdit>
#include <QStyle>

std::int32_t SpinTextValue(QStringView text)
{
    return ParseSpinText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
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
    SetValue(StepSpinValue(Value(), steps));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const std::int32_t value = Value();
    StepEnabled enabled = StepNone;
    if (value > std::numeric_limits<std::int32_t>::min())
        enabled |= StepDownEnabled;
    if (value < std::numeric_limits<std::int32_t>::max())
        enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State TSpinEdit::validate(QString&, int&) const
{
    // Any text may stand in the field; what is not a number counts as 0.
    return QValidator::Acceptable;
}
