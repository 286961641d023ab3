// The control groups over the scene: their controls, their one-time layout and their handlers.
// The handlers only write SceneSettings; the next frame shows the change.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ColourSchemeButtons.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "scene/Layout.h"
#include "scene/PanelControls.h"
#include "scene/SceneControls.h"

namespace {

constexpr int ControlFontSize = 13;  // px

QFont ControlFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(ControlFontSize);
    return font;
}

// Controls are placed by hand, relative to their parent.
QWidget* Place(QWidget* control, const TControlBox& box)
{
    control->setFont(ControlFont());
    control->setGeometry(box.Left, box.Top, box.Width, box.Height);
    return control;
}

// A group that lies over the scene. It needs a native window of its own to be stacked above
// the scene's native window, and it paints its own ground.
QWidget* OverScene(QWidget* group)
{
    group->setFont(ControlFont());
    group->setAttribute(Qt::WA_NativeWindow);
    group->setAutoFillBackground(true);
    group->raise();
    return group;
}

QString Caption(const TPanelControl& row) { return QString::fromUtf8(row.Caption); }

QFrame* NewPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

TRadioGroup* NewRadioGroup(const TPanelControl& row, QWidget* parent)
{
    QStringList items;
    for (const char* item : row.Items)
        items.append(QString::fromUtf8(item));
    auto* group = new TRadioGroup(Caption(row), items, parent);
    group->SetItemIndex(row.Start);
    return group;
}

QLabel* NewLabel(const TPanelControl& row, QWidget* parent)
{
    auto* label = new QLabel(Caption(row), parent);
    if (row.Kind == TControlKind::FramedLabel) {
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

QLineEdit* NewEdit(const TPanelControl& row, QWidget* parent)
{
    auto* edit = new QLineEdit(Caption(row), parent);
    // Show the start of the text, as a caption is read.
    edit->setCursorPosition(0);
    edit->setReadOnly(row.Kind == TControlKind::ReadOnlyEdit);
    return edit;
}

TSpinEdit* NewSpinEdit(const TPanelControl& row, QWidget* parent)
{
    auto* spinEdit = new TSpinEdit(parent);
    spinEdit->SetValue(row.Start);
    return spinEdit;
}

// A check box or a radio button.
template <typename T>
T* NewButton(const TPanelControl& row, QWidget* parent)
{
    auto* button = new T(Caption(row), parent);
    button->setChecked(row.Start != 0);
    return button;
}

QWidget* NewControl(const TPanelControl& row, QWidget* parent)
{
    switch (row.Kind) {
    case TControlKind::Panel: return NewPanel(parent);
    case TControlKind::RadioGroup: return NewRadioGroup(row, parent);
    case TControlKind::Label:
    case TControlKind::FramedLabel: return NewLabel(row, parent);
    case TControlKind::Edit:
    case TControlKind::ReadOnlyEdit: return NewEdit(row, parent);
    case TControlKind::SpinEdit: return NewSpinEdit(row, parent);
    case TControlKind::CheckBox: return NewButton<QCheckBox>(row, parent);
    case TControlKind::RadioButton: return NewButton<QRadioButton>(row, parent);
    }
    throw std::logic_error(std::string("no widget is made for ") + row.Name);
}

template <typename T>
T* Find(const QWidget* area, const char* name)
{
    auto* control = area->findChild<T*>(QLatin1String(name));
    if (!control)
        throw std::logic_error(std::string("the panels hold no ") + name);
    return control;
}

// A spin edit's value into the setting its row names.
void CopyToItsSetting(TSceneSettings& settings, const TSpinEdit& spinEdit)
{
    CopySpinValue(settings, PanelControl(spinEdit.objectName().toStdString()).Writes,
                  spinEdit.Value());
}

}  // namespace

void TForm1::CreateControls()
{
    // Created in the table's order, which is the order of the keyboard's tab chain, groups and
    // their controls alike: Qt chains widgets in the order they are created, and the groups
    // take no focus themselves, so QWidget::setTabOrder could not place them. Every control
    // takes its name, hint, start value and caption from its row; the groups' places come
    // from the layout rule (LayoutControls).
    std::map<std::string_view, QWidget*> created{{"ClientArea", ClientArea}};
    for (const TPanelControl& row : PanelControls()) {
        if (row.PageOwn)
            continue;
        QWidget* control = NewControl(row, created.at(row.Parent));
        control->setObjectName(QLatin1String(row.Name));
        control->setToolTip(QString::fromUtf8(row.Hint));
        if (row.Box)
            Place(control, *row.Box);
        else
            OverScene(control);
        created.emplace(row.Name, control);
    }

    QWidget* client = ClientArea;
    RadioGroup1 = Find<TRadioGroup>(client, "RadioGroup1");
    RadioGroup2 = Find<TRadioGroup>(client, "RadioGroup2");
    RadioGroup3 = Find<TRadioGroup>(client, "RadioGroup3");
    Panel1 = Find<QFrame>(client, "Panel1");
    Label1 = Find<QLabel>(client, "Label1");
    SpinEdit1 = Find<TSpinEdit>(client, "SpinEdit1");
    CheckBox1 = Find<QCheckBox>(client, "CheckBox1");
    CheckBox2 = Find<QCheckBox>(client, "CheckBox2");
    Panel2 = Find<QFrame>(client, "Panel2");
    Panel = Find<QLabel>(client, "Panel");
    Label2 = Find<QLabel>(client, "Label2");
    Label3 = Find<QLabel>(client, "Label3");
    Label4 = Find<QLabel>(client, "Label4");
    Wert1 = Find<TSpinEdit>(client, "Wert1");
    Wert2 = Find<TSpinEdit>(client, "Wert2");
    Wert3 = Find<TSpinEdit>(client, "Wert3");
    Panel5 = Find<QFrame>(client, "Panel5");
    Edit1 = Find<QLineEdit>(client, "Edit1");
    Edit2 = Find<QLineEdit>(client, "Edit2");
    Edit4 = Find<QLineEdit>(client, "Edit4");
    Edit5 = Find<QLineEdit>(client, "Edit5");
    Edit6 = Find<QLineEdit>(client, "Edit6");
    Edit7 = Find<QLineEdit>(client, "Edit7");
    SpinEdit2 = Find<TSpinEdit>(client, "SpinEdit2");
    SpinEdit3 = Find<TSpinEdit>(client, "SpinEdit3");
    SpinEdit4 = Find<TSpinEdit>(client, "SpinEdit4");
    SpinEdit5 = Find<TSpinEdit>(client, "SpinEdit5");
    // The six colour-scheme buttons share the fireworks panel as parent, which makes them one
    // exclusive group.
    for (std::size_t row = 0; row < ColourSchemeChoices.size(); ++row)
        this->*ColourSchemeButtons[row] = Find<QRadioButton>(client,
                                                             ColourSchemeChoices[row].ButtonName);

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
    for (const TPanelControl& row : PanelControls()) {
        if (row.Box || row.PageOwn)
            continue;
        const TGroupGeometry group = GroupGeometry(layout, row.Name).value();
        Find<QWidget>(ClientArea, row.Name)
            ->setGeometry(group.Left, group.Top, group.Width, group.Height);
    }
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

void TForm1::SpinEdit2Change() { CopyToItsSetting(Scene.SceneSettings, *SpinEdit2); }

void TForm1::SpinEdit3Change() { CopyToItsSetting(Scene.SceneSettings, *SpinEdit3); }

void TForm1::SpinEdit4Change() { CopyToItsSetting(Scene.SceneSettings, *SpinEdit4); }

void TForm1::SpinEdit5Change() { CopyToItsSetting(Scene.SceneSettings, *SpinEdit5); }
