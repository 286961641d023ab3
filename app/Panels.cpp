// The control groups over the scene: their controls, their one-time layout and their handlers.
// The handlers only write SceneSettings; the next frame shows the change.

#include <utility>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ColourSchemeButtons.h"
#include "scene/Layout.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "scene/SceneControls.h"

namespace {

constexpr int ControlFontSize = 13;  // px
// The colour-scheme buttons stand in one column down the fireworks panel.
constexpr int ColourButtonLeft = 216;
constexpr int FirstColourButtonTop = 80;
constexpr int ColourButtonPitch = 16;
constexpr int ColourButtonHeight = 17;

QFont ControlFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(ControlFontSize);
    return font;
}

// Controls are placed by hand, relative to their parent.
template <typename T>
T* Place(T* control, int left, int top, int width, int height)
{
    control->setFont(ControlFont());
    control->setGeometry(left, top, width, height);
    return control;
}

// A group that lies over the scene. It needs a native window of its own to be stacked above
// the scene's native window, and it paints its own ground.
template <typename T>
T* OverScene(T* group)
{
    group->setFont(ControlFont());
    group->setAttribute(Qt::WA_NativeWindow);
    group->setAutoFillBackground(true);
    group->raise();
    return group;
}

QFrame* NewPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return OverScene(panel);
}

QLabel* NewLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* NewEdit(const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    // Show the start of the text, as a caption is read.
    edit->setCursorPosition(0);
    return edit;
}

TSpinEdit* NewSpinEdit(std::int32_t value, QWidget* parent)
{
    auto* spinEdit = new TSpinEdit(parent);
    spinEdit->SetValue(value);
    return spinEdit;
}

QRadioButton* NewRadioButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setToolTip(hint);
    return button;
}

void Apply(QWidget* group, const TGroupGeometry& geometry)
{
    group->setGeometry(geometry.Left, geometry.Top, geometry.Width, geometry.Height);
}

}  // namespace

void TForm1::CreateControls()
{
    // Created in the order of the keyboard's tab chain, groups and their controls alike: Qt
    // chains widgets in the order they are created, and the groups take no focus themselves,
    // so QWidget::setTabOrder could not place them.
    QWidget* client = ClientArea;

    RadioGroup1 = OverScene(
        new TRadioGroup(QStringLiteral("Bewegungen"),
                        {QStringLiteral("keine Bewegung"), QStringLiteral("Bewegung, x-Achse"),
                         QStringLiteral("Bewegung, y-Achse"), QStringLiteral("Bewegung, z-Achse"),
                         QStringLiteral("Bewegung, alle Achsen")},
                        client));
    RadioGroup1->SetItemIndex(0);

    RadioGroup2 = OverScene(new TRadioGroup(
        QStringLiteral("Projektionsart"),
        {QStringLiteral("Perspektivprojektion"), QStringLiteral("Parallelprojektion")}, client));
    RadioGroup2->SetItemIndex(0);

    Panel1 = NewPanel(client);
    SpinEdit1 = Place(NewSpinEdit(StartSpeed, Panel1), 8, 31, 65, 26);
    CheckBox1 = Place(new QCheckBox(QStringLiteral("Koordinatenachsen ein / aus"), Panel1), 8, 8,
                      185, 17);
    CheckBox2 = Place(new QCheckBox(QStringLiteral("Bewegung aus / ein"), Panel1), 8, 64, 169, 17);
    CheckBox2->setChecked(true);
    Label1 = Place(NewLabel(QStringLiteral("Geschwindigkeit"), Panel1), 80, 33, 95, 16);

    Panel2 = NewPanel(client);
    Label2 = Place(NewLabel(QStringLiteral("Value1= "), Panel2), 16, 48, 52, 16);
    Label3 = Place(NewLabel(QStringLiteral("Value2="), Panel2), 16, 80, 48, 16);
    Label4 = Place(NewLabel(QStringLiteral("Value3="), Panel2), 16, 112, 48, 16);
    Wert1 = Place(NewSpinEdit(0, Panel2), 120, 48, 65, 26);
    Wert2 = Place(NewSpinEdit(0, Panel2), 120, 80, 65, 26);
    Wert3 = Place(NewSpinEdit(0, Panel2), 120, 112, 65, 26);
    Panel = Place(new QLabel(QStringLiteral("Panel"), Panel2), 16, 16, 169, 25);
    Panel->setAlignment(Qt::AlignCenter);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    RadioGroup3 = OverScene(new TRadioGroup(
        QStringLiteral("Blickpunkt"),
        {QStringLiteral("Blick von vorn"), QStringLiteral("Blick von vorn, rechts"),
         QStringLiteral("Blick von vorn, oben"), QStringLiteral("Blick von vorn, rechts, oben")},
        client));
    RadioGroup3->SetItemIndex(0);

    // The six colour-scheme buttons share this panel as parent, which makes them one
    // exclusive group.
    Panel5 = NewPanel(client);
    SpinEdit2 = Place(NewSpinEdit(StartSparkCount, Panel5), 144, 48, 49, 26);
    Edit4 = Place(NewEdit(QStringLiteral("Partikelzahl"), Panel5), 8, 48, 129, 24);
    Edit5 = Place(NewEdit(QStringLiteral("Partikelgröße"), Panel5), 8, 80, 129, 24);
    SpinEdit3 = Place(NewSpinEdit(StartSparkSize, Panel5), 144, 80, 49, 26);
    Edit6 = Place(NewEdit(QStringLiteral("Flugbereich"), Panel5), 8, 112, 129, 24);
    SpinEdit4 = Place(NewSpinEdit(StartFlightRange, Panel5), 144, 112, 49, 26);
    Edit7 = Place(NewEdit(QStringLiteral("Fluggeschwindigkeit"), Panel5), 8, 144, 129, 24);
    SpinEdit5 = Place(NewSpinEdit(StartFlightSpeed, Panel5), 144, 144, 49, 26);
    Edit1 = Place(NewEdit(QStringLiteral("Farbwahl"), Panel5), 216, 49, 137, 24);
    Edit1->setReadOnly(true);
    Edit1->setToolTip(QStringLiteral("Liste der verfügbaren Effekte"));
    int buttonTop = FirstColourButtonTop;
    for (std::size_t row = 0; row < ColourSchemeChoices.size(); ++row) {
        const TColourSchemeChoice& choice = ColourSchemeChoices[row];
        this->*ColourSchemeButtons[row] = Place(
            NewRadioButton(QString::fromUtf8(choice.Caption), QString::fromUtf8(choice.Hint),
                           Panel5),
            ColourButtonLeft, buttonTop, choice.ButtonWidth, ColourButtonHeight);
        buttonTop += ColourButtonPitch;
    }
    RadioButton1->setChecked(true);
    Edit2 = Place(
        NewEdit(QString(26, QLatin1Char(' ')) + QStringLiteral("Daten für das Feuerwerk"), Panel5),
        8, 16, 345, 24);

    // The form's names, so that each control can be found by the name it has in the form.
    const std::pair<QWidget*, const char*> named[] = {
        {RadioGroup1, "RadioGroup1"},
        {RadioGroup2, "RadioGroup2"},
        {RadioGroup3, "RadioGroup3"},
        {Panel1, "Panel1"},
        {Panel2, "Panel2"},
        {Panel5, "Panel5"},
        {SpinEdit1, "SpinEdit1"},
        {CheckBox1, "CheckBox1"},
        {CheckBox2, "CheckBox2"},
        {Label1, "Label1"},
        {Label2, "Label2"},
        {Label3, "Label3"},
        {Label4, "Label4"},
        {Wert1, "Wert1"},
        {Wert2, "Wert2"},
        {Wert3, "Wert3"},
        {Panel, "Panel"},
        {SpinEdit2, "SpinEdit2"},
        {SpinEdit3, "SpinEdit3"},
        {SpinEdit4, "SpinEdit4"},
        {SpinEdit5, "SpinEdit5"},
        {Edit1, "Edit1"},
        {Edit2, "Edit2"},
        {Edit4, "Edit4"},
        {Edit5, "Edit5"},
        {Edit6, "Edit6"},
        {Edit7, "Edit7"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));
    for (std::size_t row = 0; row < ColourSchemeChoices.size(); ++row)
        (this->*ColourSchemeButtons[row])
            ->setObjectName(QLatin1String(ColourSchemeChoices[row].ButtonName));

    connect(RadioGroup1, &TRadioGroup::Clicked, this, &TForm1::RadioGroup1Click);
    connect(RadioGroup2, &TRadioGroup::Clicked, this, &TForm1::RadioGroup2Click);
    connect(RadioGroup3, &TRadioGroup::Clicked, this, &TForm1::RadioGroup3Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
    connect(SpinEdit2, &TSpinEdit::Changed, this, &TForm1::SpinEdit2Change);
    connect(SpinEdit3, &TSpinEdit::Changed, this, &TForm1::SpinEdit3Change);
    connect(SpinEdit4, &TSpinEdit::Changed, this, &TForm1::SpinEdit4Change);
    connect(SpinEdit5, &TSpinEdit::Changed, this, &TForm1::SpinEdit5Change);
}

void TForm1::LayoutControls(int outerWidth, int outerHeight)
{
    const TPanelLayout layout = ComputePanelLayout(outerWidth, outerHeight);
    Apply(Panel1, layout.Panel1);
    Apply(Panel2, layout.Panel2);
    Apply(Panel5, layout.Panel5);
    Apply(RadioGroup1, layout.RadioGroup1);
    Apply(RadioGroup2, layout.RadioGroup2);
    Apply(RadioGroup3, layout.RadioGroup3);
}

void TForm1::RadioGroup1Click() { ChooseMotion(SceneSettings, RadioGroup1->ItemIndex()); }

void TForm1::RadioGroup2Click() { ChooseProjection(SceneSettings, RadioGroup2->ItemIndex()); }

void TForm1::RadioGroup3Click() { ChooseViewpoint(SceneSettings, RadioGroup3->ItemIndex()); }

void TForm1::CheckBox1Click()
{
    // The click has already set the box to this state, so this changes nothing and raises no
    // second click; it only keeps box and setting in step should they ever differ.
    CheckBox1->setChecked(ToggleAxes(SceneSettings));
}

void TForm1::CheckBox2Click() { ToggleMotion(SceneSettings); }

void TForm1::SpinEdit2Change() { SceneSettings.SparkCount = SpinEdit2->Value(); }

void TForm1::SpinEdit3Change() { SceneSettings.SparkSize = SpinEdit3->Value(); }

void TForm1::SpinEdit4Change() { SceneSettings.FlightRange = SpinEdit4->Value(); }

void TForm1::SpinEdit5Change() { SceneSettings.FlightSpeed = SpinEdit5->Value(); }
