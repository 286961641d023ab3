#pragma once

#include <cstdint>

#include <QAbstractSpinBox>
#include <QStringView>

// The value of a spin edit's text: the 32-bit integer it spells, otherwise 0.
std::int32_t SpinTextValue(QStringView text);

// An unbounded integer spin edit: any text may be typed, its value is SpinTextValue of the
// text, Changed is emitted on every change of the text, and the arrows step by 1, held at the
// limits of a 32-bit integer.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    void SetValue(std::int32_t value);

    void stepBy(int steps) override;

signals:
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
};
