#include "app/ColourSchemeButtons.h"

#include "app/MainForm.h"

// There has never been a RadioButton4.
const std::array<QRadioButton * TForm1::*, std::tuple_size_v<decltype(ColourSchemeChoices)>>
    ColourSchemeButtons{{
        &TForm1::RadioButton1,
        &TForm1::RadioButton2,
        &TForm1::RadioButton3,
        &TForm1::RadioButton5,
        &TForm1::RadioButton7,
        &TForm1::RadioButton6,
    }};
