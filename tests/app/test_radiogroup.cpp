// The captioned radio group: its item index and its click after a changed selection.
#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "app/RadioGroup.h"

// Drives a real, shown radio group of three items through its index setter, the mouse and the
// keyboard, and checks that the index, the checked buttons and the Clicked signal agree. Every
// test function and data row gets a fresh group from init, which cleanup deletes, so no selection
// carries over. Setting the index from code must stay silent, while a selection changed by the
// user must raise the signal once.
class TRadioGroupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void itemsAreNumberedFromZero();
    void itemIndex_data();
    void itemIndex();
    void clickedAfterTheUserChangedTheSelection_data();
    void clickedAfterTheUserChangedTheSelection();
    void keyboardSelectionClicksToo();

private:
    TRadioGroup* Group = nullptr;
    // Finds an item by its id in the button group, which the tests expect to equal its position.
    // An id without a button gives null, hence the check in itemsAreNumberedFromZero before the
    // pointer is used.
    QRadioButton* Button(int i) const
    {
        return qobject_cast<QRadioButton*>(Group->Buttons()->button(i));
    }
};

void TRadioGroupTest::init()
{
    Group = new TRadioGroup(QStringLiteral("Blickpunkt"),
                            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Group->resize(193, 105);
    Group->show();
    QVERIFY(QTest::qWaitForWindowExposed(Group, EventLimitMs));
}

// Runs after each row, failed ones too.
void TRadioGroupTest::cleanup()
{
    delete Group;
    Group = nullptr;
}

void TRadioGroupTest::itemsAreNumberedFromZero()
{
    QCOMPARE(Group->title(), QStringLiteral("Blickpunkt"));
    QCOMPARE(Group->Buttons()->buttons().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(Button(i));
        // 'a' + i yields "a", "b" and "c", the captions passed in init.
        QCOMPARE(Button(i)->text(), QString(QChar('a' + i)));
        QCOMPARE(Button(i)->parentWidget(), Group);
    }
    // The items stand in one column, in their order, inside the group.
    for (int i = 1; i < 3; ++i)
        QVERIFY(Button(i)->geometry().top() >= Button(i - 1)->geometry().bottom());
    QVERIFY(Group->rect().contains(Button(2)->geometry()));
}

void TRadioGroupTest::itemIndex_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 2 << 2;
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("past the last item selects none") << 3 << -1;
    QTest::newRow("below -1 selects none") << -7 << -1;
}

void TRadioGroupTest::itemIndex()
{
    QFETCH(int, set);
    QFETCH(int, expected);

    QCOMPARE(Group->ItemIndex(), -1);  // nothing selected yet
    // Starting from the middle item makes the rows that expect -1 prove that an existing selection
    // is cleared: 3 and -7 must both uncheck item 1.
    Group->SetItemIndex(1);
    // Attached after the preparing call, so the count covers only the index under test.
    QSignalSpy clicked(Group, &TRadioGroup::Clicked);
    Group->SetItemIndex(set);
    QCOMPARE(Group->ItemIndex(), expected);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Button(i)->isChecked(), i == expected);
    // Only the user's selection raises the click.
    QCOMPARE(clicked.count(), 0);

    // Still exclusive after selecting none.
    QTest::mouseClick(Button(0), Qt::LeftButton, {}, QPoint(6, Button(0)->height() / 2));
    // The click lands 6 pixels from the left edge, at half height, because a radio button reacts
    // only over its indicator and label, and the middle of a wide button may be blank.
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, QPoint(6, Button(2)->height() / 2));
    QCOMPARE(Group->ItemIndex(), 2);
    QVERIFY(!Button(0)->isChecked());
}

void TRadioGroupTest::clickedAfterTheUserChangedTheSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clickedItem");
    QTest::addColumn<int>("clicks");

    QTest::newRow("another item") << 0 << 2 << 1;
    QTest::newRow("the selected item again") << 1 << 1 << 0;
    QTest::newRow("an item while none is selected") << -1 << 0 << 1;
}

void TRadioGroupTest::clickedAfterTheUserChangedTheSelection()
{
    QFETCH(int, selected);
    QFETCH(int, clickedItem);
    QFETCH(int, clicks);

    Group->SetItemIndex(selected);
    // -2 is neither an item nor the -1 of no selection, so a handler that never ran can't pass for
    // one that saw a valid index.
    int indexSeen = -2;
    connect(Group, &TRadioGroup::Clicked, this, [&] { indexSeen = Group->ItemIndex(); });
    QSignalSpy clicked(Group, &TRadioGroup::Clicked);

    QRadioButton* button = Button(clickedItem);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));

    // With item 1 selected, clicking item 1 must give 0 signals; with none selected, clicking item
    // 0 must give 1.
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(Group->ItemIndex(), clickedItem);
    if (clicks > 0)
        QCOMPARE(indexSeen, clickedItem);  // the handler sees the new selection
}

void TRadioGroupTest::keyboardSelectionClicksToo()
{
    Group->SetItemIndex(0);
    QSignalSpy clicked(Group, &TRadioGroup::Clicked);
    // Arrow keys move within the group only from the button that has the keyboard focus.
    Group->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Group, EventLimitMs));
    Button(0)->setFocus();
    QVERIFY(Button(0)->hasFocus());
    // Down moves from item 0 to item 1 and selects it in the same step, so one key press must
    // yield one signal.
    QTest::keyClick(Button(0), Qt::Key_Down);
    QCOMPARE(Group->ItemIndex(), 1);
    QCOMPARE(clicked.count(), 1);
}

FUNK_APP_TEST_MAIN(TRadioGroupTest)
#include "test_radiogroup.moc"
