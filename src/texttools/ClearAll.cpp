// Clear all: empties the news being edited after a question.
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace texttools {

void Command9_Click(Form1& f)
{
    const int answer = f.platform().msgBox(QStringLiteral("Вы точно хотите всё очистить?"),
                                           rt::vbYesNo + rt::vbInformation, f.caption());
    // Only a Yes empties the fields; any other answer leaves the news as it was.
    if (answer == rt::vbYes) {
        for (forms::TextBox* box : {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text8, &f.Text9})
            box->setText(QString());
        f.Combo2.clear();
        // The category list is rebuilt: an empty first entry, then the five categories.
        for (const char* category : {"", "Игры", "Видео", "Программы", "Музыка", "Другое"})
            f.Combo2.addItem(QString::fromUtf8(category));
        f.Option3.setValue(true);
    }
    // On either answer PictCom2 element 8, Command9's toolbar twin, gets back its normal face;
    // skipped when the bar lacks that element.
    if (auto* button = BarElement(f.PictCom2, 8)) button->setPicture(app::NormalFace(f.Command9));
}

} // namespace texttools
