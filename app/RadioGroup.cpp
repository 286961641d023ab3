#include "app/RadioGroup.h"

#include <memory>

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , ButtonGroup(new QButtonGroup(this))
{
    // The items share the height below the caption evenly, as the groups are small.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        ButtonGroup->addButton(button, i);
        column->addWidget(button);
    }

    // Clicked tells of a changed selection only: a click on the item that is already selected
    // changes nothing. The selection is noted when the button goes down, before the click
    // checks it; keyboard selection passes through the same press and click.
    auto selectedAtPress = std::make_shared<int>(-1);
    connect(ButtonGroup, &QButtonGroup::idPressed, this,
            [this, selectedAtPress](int) { *selectedAtPress = ItemIndex(); });
    connect(ButtonGroup, &QButtonGroup::idClicked, this, [this, selectedAtPress](int id) {
        if (id != *selectedAtPress)
            emit Clicked();
    });
}

int TRadioGroup::ItemIndex() const { return ButtonGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = ButtonGroup->button(index)) {
        button->setChecked(true);
        return;
    }
    // Anything else selects nothing. An exclusive group refuses to uncheck its last checked
    // button, so exclusiveness is lifted for the moment.
    if (QAbstractButton* checked = ButtonGroup->checkedButton()) {
        ButtonGroup->setExclusive(false);
        checked->setChecked(false);
        ButtonGroup->setExclusive(true);
    }
}
