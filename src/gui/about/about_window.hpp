#pragma once

#include <QDialog>

#include "core/views/about.hpp"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace zelvanor::gui {

// ﾍﾙﾌﾟ → バージョン情報…: the version, the data folder in use with a button that opens it in the
// file manager, and the libraries and the font with their licences.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(const AppPaths& paths, QWidget* parent = nullptr);

  private:
    void openDataFolder();

    AboutView view_;
    QLineEdit* dataFolder_ = nullptr;
    QPushButton* openFolderButton_ = nullptr;
    QTreeWidget* components_ = nullptr;
    QPlainTextEdit* notices_ = nullptr;
};

}  // namespace zelvanor::gui
