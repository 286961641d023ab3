// The one-time placement of the six control groups from the window's outer size.
#include <QTest>

#include "scene/Layout.h"

Q_DECLARE_METATYPE(TPanelLayout)

namespace {

bool operator==(const TGroupGeometry& a, const TGroupGeometry& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

QByteArray Describe(const TGroupGeometry& g)
{
    return QByteArray::number(g.Left) + ", " + QByteArray::number(g.Top) + ", " +
           QByteArray::number(g.Width) + " x " + QByteArray::number(g.Height);
}

}  // namespace

class TLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void placesGroups_data();
    void placesGroups();
    void sideBySideSize();
};

void TLayoutTest::placesGroups_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<TPanelLayout>("expected");

    // Members in the order Panel1, Panel2, Panel5, RadioGroup1, RadioGroup2, RadioGroup3;
    // each {left, top, width, height}.
    QTest::newRow("full HD work area")
        << 1920 << 1040
        << TPanelLayout{{25, 699, 201, 89},  {1702, 825, 193, 145}, {251, 786, 368, 184},
                        {25, 798, 201, 105}, {25, 913, 201, 57},    {1702, 710, 193, 105}};
    QTest::newRow("1024 x 768") << 1024 << 768
                                << TPanelLayout{{25, 427, 201, 89},   {806, 553, 193, 145},
                                                {251, 514, 368, 184}, {25, 526, 201, 105},
                                                {25, 641, 201, 57},   {806, 438, 193, 105}};
    // Nothing is clamped: below 341 pixels Panel1 starts above the window, and a narrow window
    // pushes the right column past its left edge.
    QTest::newRow("small window, negative tops")
        << 300 << 200
        << TPanelLayout{{25, -141, 201, 89}, {82, -15, 193, 145}, {251, -54, 368, 184},
                        {25, -42, 201, 105}, {25, 73, 201, 57},   {82, -130, 193, 105}};
    QTest::newRow("tiny window, negative lefts")
        << 100 << 50
        << TPanelLayout{{25, -291, 201, 89},  {-118, -165, 193, 145}, {251, -204, 368, 184},
                        {25, -192, 201, 105}, {25, -77, 201, 57},     {-118, -280, 193, 105}};
    QTest::newRow("empty") << 0 << 0 << TPanelLayout{{25, -341, 201, 89},   {-218, -215, 193, 145},
                                                     {251, -254, 368, 184}, {25, -242, 201, 105},
                                                     {25, -127, 201, 57},   {-218, -330, 193, 105}};
}

void TLayoutTest::placesGroups()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(TPanelLayout, expected);

    const TPanelLayout actual = ComputePanelLayout(width, height);
    const std::pair<const char*, TGroupGeometry TPanelLayout::*> groups[] = {
        {"Panel1", &TPanelLayout::Panel1},           {"Panel2", &TPanelLayout::Panel2},
        {"Panel5", &TPanelLayout::Panel5},           {"RadioGroup1", &TPanelLayout::RadioGroup1},
        {"RadioGroup2", &TPanelLayout::RadioGroup2}, {"RadioGroup3", &TPanelLayout::RadioGroup3},
    };
    for (const auto& [name, member] : groups) {
        const QByteArray message = QByteArray(name) + ": " + Describe(actual.*member) +
                                   " instead of " + Describe(expected.*member);
        QVERIFY2(actual.*member == expected.*member, message.constData());
    }
}

void TLayoutTest::sideBySideSize()
{
    // The fireworks' panel ends 619 px from the left and the right column starts 218 px from the
    // right, a column's 10 px apart; the left column rises 341 px above the bottom.
    const TOuterSize size = SideBySideOuterSize();
    QCOMPARE(size.Width, 619 + 10 + 218);
    QCOMPARE(size.Height, 341);
}

QTEST_APPLESS_MAIN(TLayoutTest)
#include "test_layout.moc"
