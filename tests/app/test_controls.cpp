// The control groups over the scene: every control as the form has it, the tab order, and what
// each handler writes into the scene settings.
#include <functional>
#include <memory>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/EventLimit.h"
#include "AppTestMain.h"
#include "FormTestSupport.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "scene/PanelControls.h"

using TSettingsChange = std::function<void(TSceneSettings&)>;
// Lets a data table carry a whole change to the settings as one cell: addColumn and QFETCH go
// through Qt's meta types.
Q_DECLARE_METATYPE(TSettingsChange)
Q_DECLARE_METATYPE(TColourScheme)

namespace {

// Tries the widget's kinds in turn. Check boxes and radio buttons both come in as QAbstractButton,
// a group box gives its title, and a spin edit is read through the line edit inside it.
QString TextOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* spinEdit = qobject_cast<const TSpinEdit*>(widget))
        return spinEdit->findChild<QLineEdit*>()->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    // A plain frame such as Panel1 has no text of its own; its table row expects the empty string
    // too.
    return QString();
}

// Replaces the widget's text by real key events, so that its change handlers run as they do for a
// user. The keys go to the widget passed in, even for a spin edit, whose text field is a child.
void Type(QWidget* widget, const QString& text)
{
    if (auto* spinEdit = qobject_cast<TSpinEdit*>(widget))
        spinEdit->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    // Backspace deletes the selection by itself. Typing over it would not be enough for the
    // "emptied count" row, where the text is empty and keyClicks sends nothing.
    QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClicks(widget, text);
}

// Clicks 6 pixels from the left edge, where the indicator sits. Qt takes a click on a check box or
// radio button only over its indicator and caption, and the middle of a wide button can lie past a
// short caption.
void ClickButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of one with a
// table, so no test sees settings or selections left by another. A slot ending in _data fills the
// table for the slot of the same name and has to keep that pairing.
class TControlsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void groupsPlacedByTheLayoutRule();
    void groupsLieOverTheScene();
    void hintsOnlyWhereGiven();
    void initialStates();
    void colourButtonsAreOneExclusiveGroup();
    void colourButtonChoosesItsScheme_data();
    void colourButtonChoosesItsScheme();
    void tabOrder();

    void radioGroupClick_data();
    void radioGroupClick();
    void radioGroupWithoutSelectionChangesNothing_data();
    void radioGroupWithoutSelectionChangesNothing();
    void checkBox1KeepsBoxAndSettingInStep_data();
    void checkBox1KeepsBoxAndSettingInStep();
    void checkBox2TogglesMotionOnly();
    void spinEditChangeCopiesValue_data();
    void spinEditChangeCopiesValue();
    void captionFieldsAreReadByNothing();

private:
    // Searches the whole tree under the form by object name and gives null when there is no such
    // control, so callers check the result before using it.
    QWidget* Control(const QString& name) const { return Form->findChild<QWidget*>(name); }
    void ShowFireworksPanel();

    std::unique_ptr<TForm1> Form;
    // Messages of exceptions that escaped a handler during the current test; cleanup() demands
    // that there are none.
    QStringList Reports;
};

// The reporter is set before the form is made, so that an exception reported while the form is
// being built is collected as well.
void TControlsTest::init()
{
    Reports.clear();
    SetExceptionReporter([this](const QString& message) { Reports.append(message); });
    Form = std::make_unique<TForm1>();
    // Nothing but the handlers under test may change the settings.
    Form->Timer1->stop();
}

void TControlsTest::cleanup()
{
    // The form goes first: anything reported while it is destroyed still lands in Reports before
    // the comparison below.
    Form.reset();
    QCOMPARE(Reports, QStringList());
    SetExceptionReporter({});
}

// As the fireworks example does it; disabled controls take no input.
void TControlsTest::ShowFireworksPanel()
{
    Form->Panel5->setEnabled(true);
    Form->Panel5->show();
}

// One row per named control, with its class, direct parent, place, text and hint. An empty
// rectangle leaves the place unchecked here: the six groups are placed by the size of the screen,
// which groupsPlacedByTheLayoutRule() covers.
void TControlsTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // left, top, width, height in the parent
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    // The control's name serves as the row's tag as well, so a failure names the control. A row
    // without a hint demands that the control has none. Texts and hints become QString from UTF-8
    // literals, which keeps the umlauts; the names are plain ASCII.
    const auto row = [](const char* name, const char* kind, const char* parent, QRect geometry,
                        const QString& text, const QString& hint = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                            << QString::fromLatin1(parent) << geometry << text << hint;
    };
    row("RadioGroup1", "TRadioGroup", "ClientArea", {}, "Bewegungen");
    row("RadioGroup2", "TRadioGroup", "ClientArea", {}, "Projektionsart");
    row("RadioGroup3", "TRadioGroup", "ClientArea", {}, "Blickpunkt");
    row("Panel1", "QFrame", "ClientArea", {}, QString());
    row("Label1", "QLabel", "Panel1", {80, 33, 95, 16}, "Geschwindigkeit");
    row("SpinEdit1", "TSpinEdit", "Panel1", {8, 31, 65, 26}, "1");
    row("CheckBox1", "QCheckBox", "Panel1", {8, 8, 185, 17}, "Koordinatenachsen ein / aus");
    row("CheckBox2", "QCheckBox", "Panel1", {8, 64, 169, 17}, "Bewegung aus / ein");
    row("Panel2", "QFrame", "ClientArea", {}, QString());
    row("Panel", "QLabel", "Panel2", {16, 16, 169, 25}, "Panel");
    // The space after the equals sign belongs to this caption and is compared; the two labels
    // below have none.
    row("Label2", "QLabel", "Panel2", {16, 48, 52, 16}, "Value1= ");
    row("Label3", "QLabel", "Panel2", {16, 80, 48, 16}, "Value2=");
    row("Label4", "QLabel", "Panel2", {16, 112, 48, 16}, "Value3=");
    row("Wert1", "TSpinEdit", "Panel2", {120, 48, 65, 26}, "0");
    row("Wert2", "TSpinEdit", "Panel2", {120, 80, 65, 26}, "0");
    row("Wert3", "TSpinEdit", "Panel2", {120, 112, 65, 26}, "0");
    row("Panel5", "QFrame", "ClientArea", {}, QString());
    // 26 spaces and the 23 characters of the words make the 49 that initialStates() counts.
    row("Edit2", "QLineEdit", "Panel5", {8, 16, 345, 24},
        QString(26, QLatin1Char(' ')) + QStringLiteral("Daten für das Feuerwerk"));
    row("Edit4", "QLineEdit", "Panel5", {8, 48, 129, 24}, "Partikelzahl");
    row("SpinEdit2", "TSpinEdit", "Panel5", {144, 48, 49, 26}, "100");
    row("Edit5", "QLineEdit", "Panel5", {8, 80, 129, 24}, "Partikelgröße");
    row("SpinEdit3", "TSpinEdit", "Panel5", {144, 80, 49, 26}, "3");
    row("Edit6", "QLineEdit", "Panel5", {8, 112, 129, 24}, "Flugbereich");
    row("SpinEdit4", "TSpinEdit", "Panel5", {144, 112, 49, 26}, "40");
    row("Edit7", "QLineEdit", "Panel5", {8, 144, 129, 24}, "Fluggeschwindigkeit");
    row("SpinEdit5", "TSpinEdit", "Panel5", {144, 144, 49, 26}, "15");
    row("Edit1", "QLineEdit", "Panel5", {216, 49, 137, 24}, "Farbwahl",
        "Liste der verfügbaren Effekte");
    // The buttons are 17 pixels high but stand 16 apart, so neighbours share one row of pixels
    // (this one covers 80 to 96, the next starts at 96). ClickButton() aims at the middle, 8
    // pixels down, clear of the shared row.
    row("RadioButton1", "QRadioButton", "Panel5", {216, 80, 137, 17}, "Feuer-Effekt",
        "Here you have just fire. For how to use, look at the Just-Smoke-effect");
    row("RadioButton2", "QRadioButton", "Panel5", {216, 96, 129, 17}, "schwacher Rauch",
        "Here you have fire with a short smoke. For how to use, look at the Just Smoke-effect");
    row("RadioButton3", "QRadioButton", "Panel5", {216, 112, 137, 17}, "starker Rauch",
        "Here you have fire with a long smoke. For how to use, look at the hint of the Just "
        "Smoke-effect");
    row("RadioButton5", "QRadioButton", "Panel5", {216, 128, 129, 17}, "nur Rauch",
        "Here you see just smoke. You should move the cursor like a rocket, that flies over the "
        "screen. Works best with 1000-9999 particles, 25 flight range and a small to medium "
        "speed");
    // Number 7 stands above number 6 on the panel, and there is no number 4. Lists of these
    // buttons follow the panel from the top, not the numbers.
    row("RadioButton7", "QRadioButton", "Panel5", {216, 144, 129, 17}, "weiße Farbe",
        "The middle right windows gears this here. Look in the manual for some help");
    row("RadioButton6", "QRadioButton", "Panel5", {216, 160, 137, 17}, "blauer Effekt",
        "Is an effect, where a first white, than blue becoming spark flies away. Works best with "
        "a range of 50, 5-20 particles and a fast speed.");
}

void TControlsTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    QWidget* control = Control(name);
    QVERIFY(control);
    // inherits() accepts a subclass of the named class too; on failure the message gives the class
    // actually found.
    QVERIFY2(control->inherits(kind.toLatin1().constData()), control->metaObject()->className());
    // The direct parent is compared, since the geometry below is relative to it.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // A QRect is null when its width and height are both 0, as the {} of the group rows is.
    if (!geometry.isNull())
        QCOMPARE(control->geometry(), geometry);
    QCOMPARE(TextOf(control), text);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->font().family(), QStringLiteral("Arial"));
    // Also demands a font sized in pixels: Qt gives -1 here for one sized in points, whose height
    // would vary with the screen's resolution.
    QCOMPARE(control->font().pixelSize(), 13);
    QVERIFY(!control->font().bold());
    QVERIFY(!control->font().italic());
}

// The form is not shown here, so the places must be right once it is constructed. They depend on
// the primary screen's available area, so the numbers are offsets from its edges.
void TControlsTest::groupsPlacedByTheLayoutRule()
{
    const QSize outer = QGuiApplication::primaryScreen()->availableGeometry().size();
    const int W = outer.width();
    const int H = outer.height();
    // The rule behind the offsets: 25 pixels at the sides and between the left column and Panel5
    // (25 + 201 + 25 = 251), 10 between stacked groups, and 70 below the lowest. Panel1, for
    // instance, ends at H - 341 + 89 = H - 252, and RadioGroup1 starts at H - 242.
    QCOMPARE(Form->Panel1->geometry(), QRect(25, H - 341, 201, 89));
    QCOMPARE(Form->Panel2->geometry(), QRect(W - 218, H - 215, 193, 145));
    QCOMPARE(Form->Panel5->geometry(), QRect(251, H - 254, 368, 184));
    QCOMPARE(Form->RadioGroup1->geometry(), QRect(25, H - 242, 201, 105));
    QCOMPARE(Form->RadioGroup2->geometry(), QRect(25, H - 127, 201, 57));
    QCOMPARE(Form->RadioGroup3->geometry(), QRect(W - 218, H - 330, 193, 105));
}

void TControlsTest::groupsLieOverTheScene()
{
    Form->show();
    // The checks below concern native windows, so the form has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(Form.get(), EventLimitMs));
    const QList<QWidget*> groups{Form->RadioGroup1, Form->RadioGroup2, Form->Panel1,
                                 Form->Panel2,      Form->RadioGroup3, Form->Panel5};
    QWidget* scene = nullptr;
    // The container that Qt puts around an embedded window is of a private class, so it can be
    // recognised only by its class name. Only direct children are searched because the stacking
    // test below compares siblings.
    for (QWidget* child : Form->ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->inherits("QWindowContainer"))
            scene = child;
    QVERIFY(scene);
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): QVERIFY above returns when it is null
    QVERIFY(scene->internalWinId());
    for (QWidget* group : groups) {
        // Their own native windows, stacked above the scene's, with their own ground.
        QVERIFY(group->testAttribute(Qt::WA_NativeWindow));
        // internalWinId() only reports a handle that exists already. winId() would create one on
        // being asked and so could not show that it was missing.
        QVERIFY(group->internalWinId());
        QVERIFY(group->autoFillBackground());
        // Qt keeps child widgets in stacking order, lowest first, so a larger index means nearer
        // the viewer. A group that is not a child of ClientArea gives -1 and fails as well.
        const QObjectList siblings = Form->ClientArea->children();
        QVERIFY(siblings.indexOf(group) > siblings.indexOf(scene));
    }
}

// The reverse of the hint check in controls(): it goes through widgets the table does not name,
// such as the buttons inside the radio groups, and fails on a hint there. That the listed ones
// have the right hint is left to the table.
void TControlsTest::hintsOnlyWhereGiven()
{
    const QStringList hinted{"Edit1",        "RadioButton1", "RadioButton2", "RadioButton3",
                             "RadioButton5", "RadioButton6", "RadioButton7"};
    for (const QWidget* widget : Form->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            QVERIFY2(hinted.contains(widget->objectName()),
                     qPrintable(widget->objectName() + ": " + widget->toolTip()));
    }
}

void TControlsTest::initialStates()
{
    QCOMPARE(Form->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Form->RadioGroup1->Buttons()->buttons().size(), 5);
    // button() looks up by id, so this also shows that an item's id is its index, which the click
    // tests rely on.
    QCOMPARE(Form->RadioGroup1->Buttons()->button(4)->text(),
             QStringLiteral("Bewegung, alle Achsen"));
    QCOMPARE(Form->RadioGroup2->ItemIndex(), 0);
    QCOMPARE(Form->RadioGroup2->Buttons()->buttons().size(), 2);
    QCOMPARE(Form->RadioGroup3->ItemIndex(), 0);
    QCOMPARE(Form->RadioGroup3->Buttons()->buttons().size(), 4);
    QVERIFY(!Form->CheckBox1->isChecked());
    QVERIFY(Form->CheckBox2->isChecked());
    // The form itself is not shown, so isVisible() would be false for the panel; isVisibleTo()
    // asks whether it would appear along with the form.
    QVERIFY(Form->Panel1->isVisibleTo(Form.get()));
    QVERIFY(Form->Panel2->isVisibleTo(Form.get()));

    // Only the "Farbwahl" caption is read-only. The other captions can be typed over, and
    // captionFieldsAreReadByNothing() shows that doing so changes no setting.
    QVERIFY(Form->Edit1->isReadOnly());
    for (QLineEdit* caption : {Form->Edit2, Form->Edit4, Form->Edit5, Form->Edit6, Form->Edit7})
        QVERIFY(!caption->isReadOnly());

    QCOMPARE(Form->Panel->alignment(), Qt::AlignCenter);
    QVERIFY(Form->Panel->frameShape() != QFrame::NoFrame);
    QCOMPARE(Form->Edit2->text().size(), 49);
    // The numbering skips 4, and no control may carry that name.
    QCOMPARE(Control("RadioButton4"), nullptr);
}

// The six buttons have to exclude one another as a single set. After each click every button is
// compared, not just the clicked one, so a second one left checked would show.
void TControlsTest::colourButtonsAreOneExclusiveGroup()
{
    ShowFireworksPanel();
    const QList<QRadioButton*> buttons{Form->RadioButton1, Form->RadioButton2, Form->RadioButton3,
                                       Form->RadioButton5, Form->RadioButton7, Form->RadioButton6};
    QVERIFY(Form->RadioButton1->isChecked());
    for (QRadioButton* chosen : buttons) {
        ClickButton(chosen);
        for (QRadioButton* button : buttons)
            QCOMPARE(button->isChecked(), button == chosen);
    }
    // Clicking the chosen one again leaves it chosen.
    ClickButton(Form->RadioButton6);
    QVERIFY(Form->RadioButton6->isChecked());
}

void TControlsTest::colourButtonChoosesItsScheme_data()
{
    // The row's tag is the button's caption as well; the test compares the two before it clicks,
    // so button, caption and scheme are tied together.
    QTest::addColumn<QString>("button");
    QTest::addColumn<TColourScheme>("scheme");

    // Each button by its caption, in the panel's order from the top.
    QTest::newRow("Feuer-Effekt") << "RadioButton1" << TColourScheme::FireEffect;
    QTest::newRow("schwacher Rauch") << "RadioButton2" << TColourScheme::LightSmoke;
    QTest::newRow("starker Rauch") << "RadioButton3" << TColourScheme::HeavySmoke;
    QTest::newRow("nur Rauch") << "RadioButton5" << TColourScheme::SmokeOnly;
    QTest::newRow("weiße Farbe") << "RadioButton7" << TColourScheme::WhiteColour;
    QTest::newRow("blauer Effekt") << "RadioButton6" << TColourScheme::BlueEffect;
}

void TControlsTest::colourButtonChoosesItsScheme()
{
    QFETCH(QString, button);
    QFETCH(TColourScheme, scheme);

    ShowFireworksPanel();
    auto* chosen = qobject_cast<QRadioButton*>(Control(button));
    QVERIFY(chosen);
    // The tag is a UTF-8 literal, which matters for "weiße Farbe".
    QCOMPARE(chosen->text(), QString::fromUtf8(QTest::currentDataTag()));
    // Away from the start's choice first, so that the click is what makes the choice.
    ClickButton(chosen == Form->RadioButton2 ? Form->RadioButton3 : Form->RadioButton2);
    ClickButton(chosen);
    // Reads the scene's state, from which the sparks get their colours, rather than the button.
    QCOMPARE(Form->Scene.ChosenColourScheme(), scheme);
}

void TControlsTest::tabOrder()
{
    QList<QWidget*> chain;
    QWidget* widget = Form.get();
    // The focus chain is a ring, so the walk ends when it is back at the form. The limit on the
    // length ends it too if the chain never returns there.
    do {
        chain.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != Form.get() && chain.size() < 10000);

    const QList<QWidget*> groups{Form->RadioGroup1, Form->RadioGroup2, Form->Panel1,
                                 Form->Panel2,      Form->RadioGroup3, Form->Panel5};
    // In the same order as the groups above. The order is that of the focus chain, not of the
    // places on the panel: SpinEdit2 comes before its caption Edit4, and Edit2, at the top of the
    // panel, comes last.
    const QList<QList<QWidget*>> members{
        Form->RadioGroup1->findChildren<QWidget*>(),
        Form->RadioGroup2->findChildren<QWidget*>(),
        {Form->SpinEdit1, Form->CheckBox1, Form->CheckBox2},
        {Form->Wert1, Form->Wert2, Form->Wert3, Form->Panel},
        Form->RadioGroup3->findChildren<QWidget*>(),
        {Form->SpinEdit2, Form->Edit4, Form->Edit5, Form->SpinEdit3, Form->Edit6, Form->SpinEdit4,
         Form->Edit7, Form->SpinEdit5, Form->Edit1, Form->RadioButton1, Form->RadioButton2,
         Form->RadioButton3, Form->RadioButton5, Form->RadioButton7, Form->RadioButton6,
         Form->Edit2},
    };

    // Each group's controls follow the group in the listed order, before the next group.
    qsizetype last = -1;
    // Only the order is compared, so other widgets, such as the text field inside a spin edit, may
    // stand in between. One running position covers groups and members, which also keeps a group's
    // controls from reaching past the start of the next group.
    for (int g = 0; g < groups.size(); ++g) {
        // A widget missing from the chain gives -1, which is not greater than last and so fails
        // the check.
        const qsizetype start = chain.indexOf(groups[g]);
        QVERIFY2(start > last, qPrintable(groups[g]->objectName()));
        last = start;
        for (QWidget* member : members[g]) {
            const qsizetype at = chain.indexOf(member);
            QVERIFY2(at > last, qPrintable(member->objectName()));
            last = at;
        }
    }

    // And Tab follows it: from the speed to the check boxes and on into the value fields.
    Form->show();
    Form->activateWindow();
    // Qt has a focus widget only while one of its windows is active; without the wait,
    // focusWidget() below could be null.
    QVERIFY(QTest::qWaitForWindowActive(Form.get(), EventLimitMs));
    Form->SpinEdit1->setFocus();
    const QList<QWidget*> expected{Form->CheckBox1, Form->CheckBox2, Form->Wert1, Form->Wert2,
                                   Form->Wert3};
    for (QWidget* next : expected) {
        // The key goes to whatever has the focus now, as a keyboard's would, so each step starts
        // where the previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // A spin edit's keyboard focus sits in its text field.
        if (focused && qobject_cast<TSpinEdit*>(focused->parentWidget()))
            focused = focused->parentWidget();
        QCOMPARE(focused, next);
    }
}

// Each row holds the change its click should make, as a function on the settings. The test applies
// it to a copy taken before the click, so a field the function leaves alone must stay as it was.
void TControlsTest::radioGroupClick_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<TSettingsChange>("change");

    // The rotation angle stands at 42 before each click.
    const auto axis = [](float x, float y, float z) {
        // Captures by value, since the function is kept in the table and runs long after x, y and
        // z are gone.
        return TSettingsChange([=](TSceneSettings& s) {
            s.MotionAxisChosen = true;
            s.RotationAxis = {x, y, z};
        });
    };
    // The only row that touches the angle: choosing no motion puts it back from 42 to 0, while
    // choosing an axis keeps it at 42.
    QTest::newRow("keine Bewegung") << "RadioGroup1" << 0 << TSettingsChange([](TSceneSettings& s) {
        s.MotionAxisChosen = false;
        s.RotationAxis = {0, 0, 0};
        s.RotationAngle = 0;
    });
    QTest::newRow("x-Achse") << "RadioGroup1" << 1 << axis(1, 0, 0);
    QTest::newRow("y-Achse") << "RadioGroup1" << 2 << axis(0, 1, 0);
    QTest::newRow("z-Achse") << "RadioGroup1" << 3 << axis(0, 0, 1);
    // The axis is stored as (1, 1, 1), not scaled to length 1.
    QTest::newRow("alle Achsen, unnormalised") << "RadioGroup1" << 4 << axis(1, 1, 1);

    QTest::newRow("Perspektivprojektion")
        << "RadioGroup2" << 0 << TSettingsChange([](TSceneSettings& s) { s.Perspective = true; });
    QTest::newRow("Parallelprojektion")
        << "RadioGroup2" << 1 << TSettingsChange([](TSceneSettings& s) { s.Perspective = false; });

    // The viewpoint stays 30 away along z; right and up each add 10 on their own axis.
    const auto eye = [](float x, float y, float z) {
        return TSettingsChange([=](TSceneSettings& s) { s.Eye = {x, y, z}; });
    };
    QTest::newRow("Blick von vorn") << "RadioGroup3" << 0 << eye(0, 0, 30);
    QTest::newRow("rechts") << "RadioGroup3" << 1 << eye(10, 0, 30);
    QTest::newRow("oben") << "RadioGroup3" << 2 << eye(0, 10, 30);
    QTest::newRow("rechts, oben") << "RadioGroup3" << 3 << eye(10, 10, 30);
}

void TControlsTest::radioGroupClick()
{
    QFETCH(QString, group);
    QFETCH(int, item);
    QFETCH(TSettingsChange, change);

    auto* radioGroup = qobject_cast<TRadioGroup*>(Control(group));
    QVERIFY(radioGroup);
    // Another item first, so that the click below is a change of selection.
    const int count = static_cast<int>(radioGroup->Buttons()->buttons().size());
    // The next item, wrapping at the end: for item 4 of five it is (4 + 1) % 5 = 0, for item 1 of
    // two it is 0.
    ClickButton(radioGroup->Buttons()->button((item + 1) % count));
    // Set after the first click, because that click may be "keine Bewegung", which would clear the
    // angle again. The copy below is taken later still, so it includes what the first click wrote.
    Form->Scene.SceneSettings.RotationAngle = 42.0f;
    TSceneSettings expected = Form->Scene.SceneSettings;
    change(expected);

    ClickButton(radioGroup->Buttons()->button(item));

    QCOMPARE(radioGroup->ItemIndex(), item);
    QCOMPARE(SettingsDifferences(Form->Scene.SceneSettings, expected), QStringList());
}

void TControlsTest::radioGroupWithoutSelectionChangesNothing_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("RadioGroup1") << "RadioGroup1";
    QTest::newRow("RadioGroup2") << "RadioGroup2";
    QTest::newRow("RadioGroup3") << "RadioGroup3";
}

void TControlsTest::radioGroupWithoutSelectionChangesNothing()
{
    QFETCH(QString, group);
    auto* radioGroup = qobject_cast<TRadioGroup*>(Control(group));
    QVERIFY(radioGroup);

    // Move every field off its starting value, so that a stray write would show.
    ClickButton(Form->RadioGroup1->Buttons()->button(4));
    ClickButton(Form->RadioGroup2->Buttons()->button(1));
    ClickButton(Form->RadioGroup3->Buttons()->button(3));
    // Set by hand, as choosing an axis leaves the angle alone.
    Form->Scene.SceneSettings.RotationAngle = 42.0f;
    // Taken before the selection is cleared, so a write caused by the clearing itself would show
    // as well as one by the handler.
    const TSceneSettings before = Form->Scene.SceneSettings;

    radioGroup->SetItemIndex(-1);
    // The handler is called directly, so it runs with no item selected whether or not clearing the
    // selection sets it off.
    if (group == QLatin1String("RadioGroup1"))
        Form->RadioGroup1Click();
    else if (group == QLatin1String("RadioGroup2"))
        Form->RadioGroup2Click();
    else
        Form->RadioGroup3Click();

    QCOMPARE(SettingsDifferences(Form->Scene.SceneSettings, before), QStringList());
}

// The handler flips the setting and then makes the box match it, so the setting decides and the
// number of clicks tells the outcome: an odd number changes it, an even number restores it.
void TControlsTest::checkBox1KeepsBoxAndSettingInStep_data()
{
    QTest::addColumn<bool>("axesBefore");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("axesAfter");

    QTest::newRow("one click") << false << 1 << true;
    QTest::newRow("two clicks") << false << 2 << false;
    QTest::newRow("three clicks") << false << 3 << true;
    // Setting and box disagree (the box unchecked): the click checks the box, the handler
    // turns the axes off and the box follows the setting.
    QTest::newRow("out of step") << true << 1 << false;
}

void TControlsTest::checkBox1KeepsBoxAndSettingInStep()
{
    QFETCH(bool, axesBefore);
    QFETCH(int, clicks);
    QFETCH(bool, axesAfter);

    // Writes the setting alone; the box stays unchecked, which is what puts the two out of step in
    // the last row.
    Form->Scene.SceneSettings.ShowAxes = axesBefore;
    const TSceneSettings before = Form->Scene.SceneSettings;
    QSignalSpy clicked(Form->CheckBox1, &QCheckBox::clicked);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(Form->CheckBox1, Qt::LeftButton, {}, QPoint(6, 8));

    QCOMPARE(clicked.count(), clicks);  // the handler's own setting raises no click
    QCOMPARE(Form->Scene.SceneSettings.ShowAxes, axesAfter);
    QCOMPARE(Form->CheckBox1->isChecked(), axesAfter);
    const QStringList changed = SettingsDifferences(before, Form->Scene.SceneSettings);
    // After two clicks the setting is back where it began, so no difference is expected; otherwise
    // ShowAxes must be the only one.
    QCOMPARE(changed, axesAfter == axesBefore ? QStringList() : QStringList{"ShowAxes"});
}

void TControlsTest::checkBox2TogglesMotionOnly()
{
    const TSceneSettings before = Form->Scene.SceneSettings;
    QTest::mouseClick(Form->CheckBox2, Qt::LeftButton, {}, QPoint(6, 8));
    QVERIFY(!Form->Scene.SceneSettings.MotionEnabled);
    QVERIFY(!Form->CheckBox2->isChecked());
    // The difference list must hold this one name, so a handler that also stopped the rotation by
    // changing its angle or axis would fail.
    QCOMPARE(SettingsDifferences(before, Form->Scene.SceneSettings), QStringList{"MotionEnabled"});

    // The handler leaves the box alone: called without a click, only the setting flips.
    Form->CheckBox2Click();
    // The setting is on again while the box is still unchecked: the handler flips the setting and
    // does not copy the box's state.
    QVERIFY(Form->Scene.SceneSettings.MotionEnabled);
    QVERIFY(!Form->CheckBox2->isChecked());
}

void TControlsTest::spinEditChangeCopiesValue_data()
{
    QTest::addColumn<QString>("spinEdit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");

    QTest::newRow("count") << "SpinEdit2"
                           << "5000"
                           << "SparkCount" << 5000;
    // The number is stored as typed; the handler does not cut it down to what the fireworks can
    // hold.
    QTest::newRow("count above capacity") << "SpinEdit2"
                                          << "20000"
                                          << "SparkCount" << 20000;
    QTest::newRow("emptied count") << "SpinEdit2"
                                   << ""
                                   << "SparkCount" << 0;
    QTest::newRow("negative size") << "SpinEdit3"
                                   << "-4"
                                   << "SparkSize" << -4;
    // The largest 32-bit integer, which also tests that the arrow at the end of the test stops
    // there instead of overflowing.
    QTest::newRow("range, largest") << "SpinEdit4"
                                    << "2147483647"
                                    << "FlightRange" << 2147483647;
    // Text that is not wholly a number counts as 0; the leading 12 is not used.
    QTest::newRow("speed, not a number") << "SpinEdit5"
                                         << "12abc"
                                         << "FlightSpeed" << 0;
    QTest::newRow("speed, lone minus") << "SpinEdit5"
                                       << "-"
                                       << "FlightSpeed" << 0;
}

void TControlsTest::spinEditChangeCopiesValue()
{
    QFETCH(QString, spinEdit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(int, value);

    ShowFireworksPanel();
    auto* control = qobject_cast<TSpinEdit*>(Control(spinEdit));
    QVERIFY(control);
    const TSceneSettings before = Form->Scene.SceneSettings;
    // A field name other than the first three is read as FlightSpeed, so a row for another setting
    // needs a branch of its own here.
    const auto fieldValue = [&] {
        const TSceneSettings& s = Form->Scene.SceneSettings;
        return field == QLatin1String("SparkCount")    ? s.SparkCount
               : field == QLatin1String("SparkSize")   ? s.SparkSize
               : field == QLatin1String("FlightRange") ? s.FlightRange
                                                       : s.FlightSpeed;
    };

    // The table names the field the handler writes.
    QCOMPARE(QString::fromLatin1(ControlSettingName(PanelControl(spinEdit.toStdString()).Writes)),
             field);
    Type(control, typed);
    QCOMPARE(fieldValue(), value);
    // Exactly one field may differ, so a row's value must not equal the one the setting starts
    // with: the list would then be empty and the check would fail.
    QCOMPARE(SettingsDifferences(before, Form->Scene.SceneSettings), QStringList{field});

    // Every change is copied, the arrows' too.
    QTest::keyClick(control, Qt::Key_Up);
    // The arrow adds 1 to the value, not to the text: -4 becomes -3, and "12abc", worth 0, becomes
    // 1. At the largest integer it stays put.
    QCOMPARE(fieldValue(), value == 2147483647 ? value : value + 1);
}

// The captions are edit fields and look like inputs. Typing a number into one must change its text
// and nothing in the settings.
void TControlsTest::captionFieldsAreReadByNothing()
{
    ShowFireworksPanel();
    const TSceneSettings before = Form->Scene.SceneSettings;
    Type(Form->Edit4, QStringLiteral("9999"));
    QCOMPARE(Form->Edit4->text(), QStringLiteral("9999"));
    // Edit1 is read-only, so the key leaves its caption as it was.
    QTest::keyClicks(Form->Edit1, QStringLiteral("x"));
    QCOMPARE(Form->Edit1->text(), QStringLiteral("Farbwahl"));
    QCOMPARE(SettingsDifferences(before, Form->Scene.SceneSettings), QStringList());
}

// Supplies main(), which masks floating-point exceptions and fixes the random source before the
// application object is made, then runs the class. The moc file is included after it because a
// class with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
FUNK_APP_TEST_MAIN(TControlsTest)
#include "test_controls.moc"
