// The control groups over the scene: their controls, their one-time layout and their handlers.
// The handlers only write SceneSettings; the next frame shows the change.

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
#include "scene/PanelControls.h"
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

// Every control takes its name, hint and start value, and a captioned one its caption, from the
// shared table's row of that name.
template <typename T>
T* Named(T* control, const TPanelControl& row)
{
    control->setObjectName(QLatin1String(row.Name));
    control->setToolTip(QString::fromUtf8(row.Hint));
    return control;
}

template <typename T>
T* NewCaptioned(const TPanelControl& row, QWidget* parent)
{
    return Named(new T(QString::fromUtf8(row.Caption), parent), row);
}

TRadioGroup* NewRadioGroup(const char* name, QWidget* parent)
{
    const TPanelControl& row = PanelControl(name);
    QStringList items;
    for (const char* item : row.Items)
        items.append(QString::fromUtf8(item));
    auto* group = Named(new TRadioGroup(QString::fromUtf8(row.Caption), items, parent), row);
    group->SetItemIndex(row.Start);
    return group;
}

// A check box or a radio button.
template <typename T>
T* NewButton(const char* name, QWidget* parent)
{
    const TPanelControl& row = PanelControl(name);
    auto* button = NewCaptioned<T>(row, parent);
    button->setChecked(row.Start != 0);
    return button;
}

QLabel* NewLabel(const char* name, QWidget* parent)
{
    auto* label = NewCaptioned<QLabel>(PanelControl(name), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* NewEdit(const char* name, QWidget* parent)
{
    auto* edit = NewCaptioned<QLineEdit>(PanelControl(name), parent);
    // Show the start of the text, as a caption is read.
    edit->setCursorPosition(0);
    return edit;
}

TSpinEdit* NewSpinEdit(const char* name, QWidget* parent)
{
    const TPanelControl& row = PanelControl(name);
    auto* spinEdit = Named(new TSpinEdit(parent), row);
    spinEdit->SetValue(row.Start);
    return spinEdit;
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

    RadioGroup1 = OverScene(NewRadioGroup("RadioGroup1", client));
    RadioGroup2 = OverScene(NewRadioGroup("RadioGroup2", client));

    Panel1 = NewPanel(client);
    SpinEdit1 = Place(NewSpinEdit("SpinEdit1", Panel1), 8, 31, 65, 26);
    CheckBox1 = Place(NewButton<QCheckBox>("CheckBox1", Panel1), 8, 8, 185, 17);
    CheckBox2 = Place(NewButton<QCheckBox>("CheckBox2", Panel1), 8, 64, 169, 17);
    Label1 = Place(NewLabel("Label1", Panel1), 80, 33, 95, 16);

    Panel2 = NewPanel(client);
    Label2 = Place(NewLabel("Label2", Panel2), 16, 48, 52, 16);
    Label3 = Place(NewLabel("Label3", Panel2), 16, 80, 48, 16);
    Label4 = Place(NewLabel("Label4", Panel2), 16, 112, 48, 16);
    Wert1 = Place(NewSpinEdit("Wert1", Panel2), 120, 48, 65, 26);
    Wert2 = Place(NewSpinEdit("Wert2", Panel2), 120, 80, 65, 26);
    Wert3 = Place(NewSpinEdit("Wert3", Panel2), 120, 112, 65, 26);
    Panel = Place(NewLabel("Panel", Panel2), 16, 16, 169, 25);
    Panel->setAlignment(Qt::AlignCenter);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    RadioGroup3 = OverScene(NewRadioGroup("RadioGroup3", client));

    // The six colour-scheme buttons share this panel as parent, which makes them one
    // exclusive group.
    Panel5 = NewPanel(client);
    SpinEdit2 = Place(NewSpinEdit("SpinEdit2", Panel5), 144, 48, 49, 26);
    Edit4 = Place(NewEdit("Edit4", Panel5), 8, 48, 129, 24);
    Edit5 = Place(NewEdit("Edit5", Panel5), 8, 80, 129, 24);
    SpinEdit3 = Place(NewSpinEdit("SpinEdit3", Panel5), 144, 80, 49, 26);
    Edit6 = Place(NewEdit("Edit6", Panel5), 8, 112, 129, 24);
    SpinEdit4 = Place(NewSpinEdit("SpinEdit4", Panel5), 144, 112, 49, 26);
    Edit7 = Place(NewEdit("Edit7", Panel5), 8, 144, 129, 24);
    SpinEdit5 = Place(NewSpinEdit("SpinEdit5", Panel5), 144, 144, 49, 26);
    Edit1 = Place(NewEdit("Edit1", Panel5), 216, 49, 137, 24);
    Edit1->setReadOnly(true);
    int buttonTop = FirstColourButtonTop;
    for (std::size_t row = 0; row < ColourSchemeChoices.size(); ++row) {
        const TColourSchemeChoice& choice = ColourSchemeChoices[row];
        this->*ColourSchemeButtons[row] = Place(NewButton<QRadioButton>(choice.ButtonName, Panel5),
                                                ColourButtonLeft, buttonTop, choice.ButtonWidth,
                                                ColourButtonHeight);
        buttonTop += ColourButtonPitch;
    }
    Edit2 = Place(NewEdit("Edit2", Panel5), 8, 16, 345, 24);

    // The groups' names; their controls took theirs from the table.
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel5->setObjectName(QStringLiteral("Panel5"));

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

void TForm1::RadioGroup1Click() { ChooseMotion(Scene.SceneSettings, RadioGroup1->ItemIndex()); }

void TForm1::RadioGroup2Click() { ChooseProjection(Scene.SceneSettings, RadioGroup2->ItemIndex()); }

void TForm1::RadioGroup3Click() { ChooseViewpoint(Scene.SceneSettings, RadioGroup3->ItemIndex()); }

void TForm1::CheckBox1Click()
{
    // The click has already set the box to this state, so this changes nothing and raises no
    // second click; it only keeps box and setting in step should they ever differ.
    CheckBox1->setChecked(ToggleAxes(Scene.SceneSettings));
}

void TForm1::CheckBox2Click() { ToggleMotion(Scene.SceneSettings); }

void TForm1::SpinEdit2Change() { Scene.SceneSettings.SparkCount = SpinEdit2->Value(); }

void TForm1::SpinEdit3Change() { Scene.SceneSettings.SparkSize = SpinEdit3->Value(); }

void TForm1::SpinEdit4Change() { Scene.SceneSettings.FlightRange = SpinEdit4->Value(); }

void TForm1::SpinEdit5Change() { Scene.SceneSettings.FlightSpeed = SpinEdit5->Value(); }
