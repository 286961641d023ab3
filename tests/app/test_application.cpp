// The application object: an exception escaping an event handler is reported with its message
// and the event loop goes on.
#include <stdexcept>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"

namespace {

const QEvent::Type ThrowingEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const QEvent::Type CountedEvent = static_cast<QEvent::Type>(QEvent::User + 2);
const QEvent::Type ForeignThrowEvent = static_cast<QEvent::Type>(QEvent::User + 3);

// Throws from inside event(), either a std::exception whose message can be compared or a plain int
// that carries none. CountedEvent is the probe for what comes after a throw.
class TFaultyObject : public QObject {
public:
    int Counted = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ThrowingEvent)
            throw std::runtime_error("Zugriff verweigert: Fläche fehlt");
        if (event->type() == ForeignThrowEvent)
            throw 42;
        if (event->type() == CountedEvent) {
            ++Counted;
            return true;
        }
        return QObject::event(event);
    }
};

}  // namespace

class TApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void escapingExceptionIsReportedAndTheLoopGoesOn();
    void exceptionFromATimerSlotIsReported();
    void anyThrownValueIsReported();
    void reportIsACriticalMessageBox();

private:
    QStringList Reports;
};

void TApplicationTest::init()
{
    Reports.clear();
    // Messages are gathered in a list, so no message box opens and waits for a click.
    SetExceptionReporter([this](const QString& message) { Reports.append(message); });
}

// The reporter captures this and must not outlive the test object; an empty one brings back the
// message box.
void TApplicationTest::cleanup() { SetExceptionReporter({}); }

void TApplicationTest::escapingExceptionIsReportedAndTheLoopGoesOn()
{
    QVERIFY(qobject_cast<TApplication*>(qApp));
    TFaultyObject object;
    // Throwing and counting events alternate, so each throw has to be survived before the next
    // count: two reports and Counted at 2.
    QCoreApplication::postEvent(&object, new QEvent(ThrowingEvent));
    QCoreApplication::postEvent(&object, new QEvent(CountedEvent));
    QCoreApplication::postEvent(&object, new QEvent(ThrowingEvent));
    QCoreApplication::postEvent(&object, new QEvent(CountedEvent));
    QCoreApplication::sendPostedEvents(&object);

    QCOMPARE(Reports, QStringList(2, QStringLiteral("Zugriff verweigert: Fläche fehlt")));
    QCOMPARE(object.Counted, 2);
}

void TApplicationTest::exceptionFromATimerSlotIsReported()
{
    // The way Timer1Timer and every other handler is reached: a timer's signal out of an event.
    // (Timer objects rather than QTimer::singleShot with a lambda, in which clang's analyzer
    // sees a leak inside Qt's header.)
    QTimer failing;
    failing.setSingleShot(true);
    connect(&failing, &QTimer::timeout, this, [] { throw std::logic_error("Zeitgeber kaputt"); });
    bool later = false;
    QTimer following;
    following.setSingleShot(true);
    connect(&following, &QTimer::timeout, this, [&] { later = true; });
    // Reports is compared as soon as later is true, so failing is started first in order to fire
    // first.
    failing.start(0);
    following.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(later, EventLimitMs);
    QCOMPARE(Reports, QStringList{QStringLiteral("Zeitgeber kaputt")});
}

void TApplicationTest::anyThrownValueIsReported()
{
    TFaultyObject object;
    // sendEvent delivers at once and leaves ownership with the caller, so this event can live on
    // the stack; postEvent deletes its events and needs them from the heap.
    QEvent event(ForeignThrowEvent);
    QCoreApplication::sendEvent(&object, &event);
    QCOMPARE(Reports.size(), 1);
    // An int has no what(), so some text is required but no particular one.
    QVERIFY(!Reports.first().isEmpty());
}

void TApplicationTest::reportIsACriticalMessageBox()
{
    // Withdraws the reporter that init() has set, since the box appears only without one.
    SetExceptionReporter({});
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool boxSeen = false;

    // The box runs its own loop; it is read and closed from inside that loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick that comes before the box is up does nothing and leaves the work to the next one.
        if (!box || !box->isVisible())
            return;
        boxSeen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
        poll.stop();
    });
    poll.start(10);

    TFaultyObject object;
    QCoreApplication::postEvent(&object, new QEvent(ThrowingEvent));
    QCoreApplication::postEvent(&object, new QEvent(CountedEvent));
    // The box's loop is nested in the delivery of the throwing event, so control comes back here
    // only after accept(), when the values read from the box are filled in.
    QTRY_VERIFY_WITH_TIMEOUT(object.Counted == 1, EventLimitMs);

    QVERIFY(boxSeen);
    QCOMPARE(title, QStringLiteral("Funkenreigen"));
    QCOMPARE(text, QStringLiteral("Zugriff verweigert: Fläche fehlt"));
    QCOMPARE(icon, QMessageBox::Critical);
}

FUNK_APP_TEST_MAIN(TApplicationTest)
#include "test_application.moc"
