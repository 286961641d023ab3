#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A captioned group of radio buttons in one column. ItemIndex is 0-based, -1 when none is
// selected; Clicked is emitted after the user changed the selection.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QButtonGroup* Buttons() const { return ButtonGroup; }

signals:
    void Clicked();

private:
    QButtonGroup* ButtonGroup;
};
