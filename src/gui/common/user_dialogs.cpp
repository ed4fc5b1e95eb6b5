/*
 * Qt-backed dialogs behind the UserDialogs interface. Message and confirmation boxes are built
 * here as plain text and placed over their parent's window at the moment they are shown; file and
 * folder choices go straight to QFileDialog's static functions. dialogs() hands out the
 * replacement installed by setDialogs when there is one, and otherwise the file-scope QtDialogs
 * object. showOperationFailure also goes through dialogs(), so a replacement answers it as well.
 * centreOver only attaches an event filter owned by the dialog, so the placing happens at each
 * Show event rather than at the call.
 */
#include "gui/common/user_dialogs.hpp"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QUrl>

#include <algorithm>

#include "core/shell/file_problem.hpp"
#include "gui/common/display_text.hpp"

namespace zelvanor::gui {

namespace {

// QMessageBox wraps text wider than about half a small screen, which breaks an import report's
// lines of figures in the middle; lines that fit a modest width are kept whole.
void keepLinesWhole(QMessageBox& box, const QString& text) {
    // The widest line, measured in the box's own font, sets the label's minimum width.
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // For example, a widest line of 500 pixels gives a minimum of 508, while one of 900 pixels is
    // capped at 720, so only lines longer than that still wrap.
    constexpr int kWidest = 720;
    // The label is found by the object name QMessageBox gives its text label; if no such child
    // exists, the box keeps its own sizing.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setMinimumWidth(std::min(widest + 8, kWidest));
    }
}

}  // namespace

namespace {

// Centres on the parent's window frame while that window is visible, and otherwise on the
// available area of its screen or the primary screen; with no screen at all the dialog is left
// where it is.
void placeOver(QWidget* dialog, const QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint centre =
        window && window->isVisible() ? window->frameGeometry().center() : area.center();
    QRect placed(QPoint(0, 0), dialog->frameGeometry().size());
    placed.moveCenter(centre);
    // Whole on the screen, its title bar first.
    placed.moveLeft(std::clamp(placed.left(), area.left(),
                               std::max(area.left(), area.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), area.top(),
                              std::max(area.top(), area.bottom() - placed.height() + 1)));
    dialog->move(placed.topLeft());
}

// A message box settles its size only as it is shown: placed again then, before it appears.
class PlaceWhenShown final : public QObject {
  public:
    // The filter is a child of the dialog, so it is deleted with it. The parent is held by
    // QPointer, so a parent destroyed before the Show event yields null and screen placement.
    PlaceWhenShown(QWidget* dialog, QWidget* parent) : QObject(dialog), parent_(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) placeOver(static_cast<QWidget*>(watched), parent_);
        // Returning false lets the Show event go on to the dialog.
        return false;
    }

  private:
    QPointer<QWidget> parent_;
};

}  // namespace

void centreOver(QWidget* dialog, QWidget* parent) {
    dialog->installEventFilter(new PlaceWhenShown(dialog, parent));
}

namespace {

// None has no Qt counterpart and falls through to NoIcon.
QMessageBox::Icon boxIcon(UserDialogs::Icon icon) {
    switch (icon) {
        case UserDialogs::Icon::Information:
            return QMessageBox::Information;
        case UserDialogs::Icon::Exclamation:
            return QMessageBox::Warning;
        case UserDialogs::Icon::Critical:
            return QMessageBox::Critical;
        case UserDialogs::Icon::Question:
            return QMessageBox::Question;
        case UserDialogs::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

class QtDialogs final : public UserDialogs {
  public:
    // Texts may come from the core with its own line breaks (a bare carriage return, or a
    // carriage return and line feed); Qt breaks only at a line feed, so every text is converted
    // here, where all of them pass.
    void message(QWidget* parent, const QString& rawText, const QString& title,
                 Icon icon) override {
        const QString text = displayText(rawText);
        QMessageBox box(parent);
        box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : displayText(title));
        // Plain text, so angle brackets or ampersands in core texts are shown as written.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setIcon(boxIcon(icon));
        box.setStandardButtons(QMessageBox::Ok);
        keepLinesWhole(box, text);
        centreOver(&box, parent);
        box.exec();
    }

    QString openFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& folder) override {
        return QFileDialog::getOpenFileName(parent, displayText(title), folder, filter);
    }

    QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& suggested) override {
        return QFileDialog::getSaveFileName(parent, displayText(title), suggested, filter);
    }

    QString folderName(QWidget* parent, const QString& title, const QString& folder) override {
        return QFileDialog::getExistingDirectory(parent, displayText(title), folder);
    }

    bool confirm(QWidget* parent, const QString& text, const QString& title,
                 Icon icon) override {
        QMessageBox box(boxIcon(icon), displayText(title), displayText(text),
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        // No is the default, so pressing Enter never confirms.
        box.setDefaultButton(QMessageBox::No);
        centreOver(&box, parent);
        return box.exec() == QMessageBox::Yes;
    }
};

// The real dialogs live for the whole program; current stays null until setDialogs installs a
// replacement.
QtDialogs realDialogs;
UserDialogs* current = nullptr;

}  // namespace

bool UserDialogs::openFolder(const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

UserDialogs& dialogs() {
    return current ? *current : realDialogs;
}

void setDialogs(UserDialogs* replacement) {
    current = replacement;
}

// The failure is described by operationProblem, and a blank line and the abandonment notice
// follow, under the application title with the Critical icon.
void showOperationFailure(QWidget* parent, const std::exception& failure) {
    dialogs().message(parent,
                      QString::fromStdString(operationProblem(failure)) +
                          QStringLiteral("\n\nこの操作は取り消されました。"),
                      QString::fromLatin1(kAppTitle), UserDialogs::Icon::Critical);
}

}  // namespace zelvanor::gui
