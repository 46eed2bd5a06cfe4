// The captions of the settings dialog against the boxes beside them, as the real view draws them:
// the text of every caption (by its font's metrics, dot leaders left out) ends before the box to
// its right on its row and within the window, and a caption with a leader leaves room for a few
// of its dots between its text and its box. ctest runs it once more on a screen of pixel ratio 2
// (ui_settings_captions_at_ratio_2, the offscreen screen scaled).
#include "RealWindow.h"

#include "app/Form3.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// A caption's dot leader: blanks and three or more dots at its end.
const QRegularExpression Leader(QStringLiteral("[\\s\\x{00A0}]*\\.{3,}[\\s\\x{00A0}.]*$"));

// A control the user works with: what a caption names.
bool isBox(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

class SettingsCaptions : public real_window::Test {};

TEST_F(SettingsCaptions, EveryCaptionEndsBeforeItsBox)
{
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [this] { f->Command4.press(); }, [&](Form3& d) {
        QMainWindow* window = host->window(d);
        ASSERT_NE(window, nullptr);
        const auto widgets = window->findChildren<QWidget*>();
        int captions = 0;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
            QString text = label->text();
            const bool leader = text.contains(Leader);
            text.remove(Leader);
            const QRect place = inWindow(label, window);
            const QFontMetrics fm = label->fontMetrics();
            // The text as the label lays it out: one line, or the lines its width wraps it into.
            const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            const QRect laid = fm.boundingRect(QRect(0, 0, label->contentsRect().width(), 1 << 20), flags, text);
            const int firstLine = place.top() + (label->height() - laid.height()) / 2;
            const QRect rowBand(place.left(), std::max(place.top(), firstLine), place.width(), fm.height());
            // The room: up to the nearest box to its right on its row, the window's edge and the
            // edges of the frames it lies in.
            int right = window->width();
            for (const QWidget* w = label->parentWidget(); w && w != window; w = w->parentWidget())
                right = std::min(right, inWindow(w, window).right() + 1);
            QString box;
            for (const QWidget* w : widgets) {
                if (!w->isVisible() || !isBox(w)) continue;
                const QRect r = inWindow(w, window);
                if (r.left() <= place.left() || r.top() >= rowBand.bottom() || r.bottom() <= rowBand.top()) continue;
                if (r.left() < right) {
                    right = r.left();
                    box = w->objectName();
                }
            }
            const int room = right - place.left() - label->contentsMargins().left();
            const int need = laid.width() + (leader ? fm.horizontalAdvance(QStringLiteral("\u00A0...")) : 0);
            EXPECT_LE(need, room) << text.toStdString() << (leader ? " with its leader" : "") << " needs " << need
                                  << " pixels, the room before " << (box.isEmpty() ? "the edge" : box.toStdString())
                                  << " is " << room;
            ++captions;
        }
        // The two headings, the six key rows and the three options.
        EXPECT_GE(captions, 11);
    });
}

} // namespace
