#pragma once
// How fields are named for screen readers and greyed for reading, the same way on every form.
class QLabel;
class QWidget;

namespace ui {

// Makes `label` the field's caption: its mnemonic moves the focus into the field, and screen
// readers read its text (without the "&" of the mnemonic) as the field's name. The name goes to
// the widget that takes the focus (the editor inside a text box) too, since that is the one
// they read.
void labelField(QLabel& label, QWidget& field);

// Shows a field greyed for reading: the background is the palette's button colour and the text
// its button text colour, so the pair stays readable under any palette, dark ones included.
// The widget that takes the focus (the editor inside a text box) is the one that is coloured.
void greyField(QWidget& field);

} // namespace ui
