// The unbounded integer spin edit: what a typed text is worth, its arrows, its change signal.
#include <cstddef>
#include <limits>

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "app/SpinEdit.h"

// Every heap allocation of the test's own thread is counted, so that a test can see whether a
// call allocates without counting what Qt's threads do meanwhile. Qt's strings take their
// memory from malloc, operator new takes it from there too. AddressSanitizer brings its own
// allocator, which must not be bypassed.
#if defined(__SANITIZE_ADDRESS__)
#define FUNK_COUNTS_ALLOCATIONS 0
#else
#define FUNK_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local long Allocations = 0;
}  // namespace

#if FUNK_COUNTS_ALLOCATIONS
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier): glibc's own allocator, which the counting
// wrappers below hand each call on to
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)

void* malloc(std::size_t size)
{
    ++Allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    ++Allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    ++Allocations;
    return __libc_realloc(p, size);
}
}
#endif

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// Replaces the spin edit's text the way a user does: select everything, then type.
void TypeInto(TSpinEdit& spinEdit, const QString& text)
{
    spinEdit.selectAll();
    QTest::keyClick(&spinEdit, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(&spinEdit, c.toLatin1());
        else  // a key of another keyboard layout: only its text is known
            QTest::sendKeyEvent(QTest::Click, &spinEdit, Qt::Key_unknown, QString(c), {});
    }
}

QString TextOf(const TSpinEdit& spinEdit) { return spinEdit.findChild<QLineEdit*>()->text(); }

QPoint ArrowCentre(TSpinEdit& spinEdit, QStyle::SubControl arrow)
{
    QStyleOptionSpinBox option;
    option.initFrom(&spinEdit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.buttonSymbols = spinEdit.buttonSymbols();
    option.frame = spinEdit.hasFrame();
    return spinEdit.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &spinEdit).center();
}

}  // namespace

class TSpinEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedTextGivesValue_data();
    void typedTextGivesValue();
    void readingTheValueAllocatesNothing();
    void changedOnEveryTextChange();
    void setValueWritesTheNumber();
    void arrowsStepByOne_data();
    void arrowsStepByOne();
    void arrowsHoldAtTheLimits_data();
    void arrowsHoldAtTheLimits();
    void arrowButtonsStep();

private:
    TSpinEdit* SpinEdit = nullptr;
};

void TSpinEditTest::init()
{
    SpinEdit = new TSpinEdit;
    SpinEdit->resize(65, 26);
    SpinEdit->show();
    QVERIFY(QTest::qWaitForWindowExposed(SpinEdit, EventLimitMs));
}

void TSpinEditTest::cleanup()
{
    delete SpinEdit;
    SpinEdit = nullptr;
}

void TSpinEditTest::typedTextGivesValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    QTest::newRow("number") << "42" << 42;
    QTest::newRow("negative") << "-17" << -17;
    QTest::newRow("plus sign") << "+8" << 8;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("leading zeros") << "0007" << 7;
    QTest::newRow("surrounding spaces") << "  12 " << 12;
    QTest::newRow("largest") << "2147483647" << Max;
    QTest::newRow("smallest") << "-2147483648" << Min;
    QTest::newRow("many leading zeros") << "000000000000000000002147483647" << Max;

    // Texts that do not spell a 32-bit integer are worth 0.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only spaces") << "   " << 0;
    QTest::newRow("lone minus") << "-" << 0;
    QTest::newRow("lone plus") << "+" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("trailing letters") << "12abc" << 0;
    QTest::newRow("leading letters") << "x12" << 0;
    QTest::newRow("one above the largest") << "2147483648" << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << 0;
    QTest::newRow("far too many digits") << "99999999999999999999999999" << 0;
    QTest::newRow("space inside") << "1 2" << 0;
    QTest::newRow("space after sign") << "- 5" << 0;
    QTest::newRow("two signs") << "--5" << 0;
    QTest::newRow("decimal point") << "1.5" << 0;
    QTest::newRow("exponent") << "1e3" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << 0;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uFF11\uFF12") << 0;
}

void TSpinEditTest::typedTextGivesValue()
{
    QFETCH(QString, typed);
    QFETCH(int, value);

    TypeInto(*SpinEdit, typed);
    // Any text may stand in the field: nothing is refused or corrected.
    QCOMPARE(TextOf(*SpinEdit), typed);
    QCOMPARE(SpinEdit->Value(), value);
    QCOMPARE(SpinTextValue(typed), value);
}

void TSpinEditTest::readingTheValueAllocatesNothing()
{
    if (!FUNK_COUNTS_ALLOCATIONS)
        QSKIP("allocations are not counted under AddressSanitizer");
    // The counter itself works: a string of this length must be allocated.
    const long start = Allocations;
    QString probe(1000, QLatin1Char('x'));
    QVERIFY(Allocations > start);

    // Read at every frame: a value, an empty field and a rejected text alike.
    for (const QString& text :
         {QStringLiteral("-2147483648"), QString(), QStringLiteral("12abc")}) {
        TypeInto(*SpinEdit, text);
        const long before = Allocations;
        volatile std::int32_t sink = 0;
        for (int i = 0; i < 100; ++i)
            sink = SpinEdit->Value();
        (void)sink;
        QCOMPARE(Allocations - before, 0L);
    }
}

void TSpinEditTest::changedOnEveryTextChange()
{
    QSignalSpy changed(SpinEdit, &TSpinEdit::Changed);

    TypeInto(*SpinEdit, QStringLiteral("123"));  // backspace, then three keys
    QCOMPARE(changed.count(), 4);

    QTest::keyClick(SpinEdit, Qt::Key_Up);
    QCOMPARE(changed.count(), 5);

    SpinEdit->SetValue(-9);
    QCOMPARE(changed.count(), 6);

    // Writing the text it already has is no change.
    SpinEdit->SetValue(-9);
    QCOMPARE(changed.count(), 6);

    // A text that is not a number changes the text all the same.
    QTest::keyClicks(SpinEdit, QStringLiteral("x"));
    QCOMPARE(changed.count(), 7);
    QCOMPARE(SpinEdit->Value(), 0);
}

void TSpinEditTest::setValueWritesTheNumber()
{
    TypeInto(*SpinEdit, QStringLiteral("abc"));
    SpinEdit->SetValue(0);
    QCOMPARE(TextOf(*SpinEdit), QStringLiteral("0"));
    SpinEdit->SetValue(Min);
    QCOMPARE(TextOf(*SpinEdit), QStringLiteral("-2147483648"));
}

void TSpinEditTest::arrowsStepByOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("up") << "5" << int(Qt::Key_Up) << "6";
    QTest::newRow("down") << "5" << int(Qt::Key_Down) << "4";
    QTest::newRow("down through zero") << "0" << int(Qt::Key_Down) << "-1";
    QTest::newRow("no bound at 100") << "100" << int(Qt::Key_Up) << "101";
    // A text that is not a number counts as 0, and the arrows start from there.
    QTest::newRow("up from letters") << "abc" << int(Qt::Key_Up) << "1";
    QTest::newRow("down from empty") << "" << int(Qt::Key_Down) << "-1";
    QTest::newRow("up from out of range") << "2147483648" << int(Qt::Key_Up) << "1";
    QTest::newRow("up held at the largest") << "2147483647" << int(Qt::Key_Up) << "2147483647";
    QTest::newRow("down held at the smallest")
        << "-2147483648" << int(Qt::Key_Down) << "-2147483648";
}

void TSpinEditTest::arrowsStepByOne()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, expected);

    TypeInto(*SpinEdit, typed);
    QTest::keyClick(SpinEdit, Qt::Key(key));
    QCOMPARE(TextOf(*SpinEdit), expected);
}

void TSpinEditTest::arrowsHoldAtTheLimits_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");

    QTest::newRow("up at the largest") << Max << 1 << Max;
    QTest::newRow("down at the smallest") << Min << -1 << Min;
    QTest::newRow("many steps past the largest") << Max - 2 << 10 << Max;
    QTest::newRow("many steps past the smallest") << Min + 2 << -10 << Min;
    QTest::newRow("down from the largest") << Max << -1 << Max - 1;
    QTest::newRow("up from the smallest") << Min << 1 << Min + 1;
}

void TSpinEditTest::arrowsHoldAtTheLimits()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);

    SpinEdit->SetValue(start);
    QSignalSpy changed(SpinEdit, &TSpinEdit::Changed);
    SpinEdit->stepBy(steps);
    QCOMPARE(SpinEdit->Value(), expected);
    QCOMPARE(TextOf(*SpinEdit), QString::number(expected));
    // Held at a limit, the text stays as it was, so there is no change to tell.
    QCOMPARE(changed.count(), start == expected ? 0 : 1);
}

void TSpinEditTest::arrowButtonsStep()
{
    SpinEdit->SetValue(7);
    QTest::mouseClick(SpinEdit, Qt::LeftButton, {}, ArrowCentre(*SpinEdit, QStyle::SC_SpinBoxUp));
    QCOMPARE(SpinEdit->Value(), 8);
    QTest::mouseClick(SpinEdit, Qt::LeftButton, {}, ArrowCentre(*SpinEdit, QStyle::SC_SpinBoxDown));
    QTest::mouseClick(SpinEdit, Qt::LeftButton, {}, ArrowCentre(*SpinEdit, QStyle::SC_SpinBoxDown));
    QCOMPARE(SpinEdit->Value(), 6);

    SpinEdit->SetValue(Max);
    QTest::mouseClick(SpinEdit, Qt::LeftButton, {}, ArrowCentre(*SpinEdit, QStyle::SC_SpinBoxUp));
    QCOMPARE(SpinEdit->Value(), Max);
}

FUNK_APP_TEST_MAIN(TSpinEditTest)
#include "test_spinedit.moc"
