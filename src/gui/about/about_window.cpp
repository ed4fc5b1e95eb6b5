/*
 * Builds the version dialog from an AboutView that is read once at construction. It shows the
 * program name, version and licence beside the logo, then the data folder in a read-only field
 * with a button that opens it. Below that come a table of the components and the notice text.
 * Every widget and layout is parented to the dialog. Only the folder button has its own handler,
 * which falls back to a message box when the folder cannot be opened.
 */
#include "gui/about/about_window.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include "gui/common/user_dialogs.hpp"
#include "gui/shell/logo_widget.hpp"

namespace zelvanor::gui {

namespace {

// Converts with an explicit length, so the view does not need a terminating null.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AboutWindow::AboutWindow(const AppPaths& paths, QWidget* parent)
    : QDialog(parent), view_(readAbout(paths, qVersion())) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(qs(kAboutTitle));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* logo = new LogoWidget(this);
    logo->setFixedSize(logo->sizeHint());
    head->addWidget(logo);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* program = new QLabel(qs(view_.programName), this);
    program->setObjectName(QStringLiteral("programName"));
    QFont bold = program->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    program->setFont(bold);
    auto* version = new QLabel(qs(view_.versionText), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* licence = new QLabel(qs(view_.licence), this);
    licence->setObjectName(QStringLiteral("licenceLabel"));
    names->addWidget(program);
    names->addWidget(version);
    names->addWidget(licence);
    head->addLayout(names);
    head->addStretch(1);
    column->addLayout(head);

    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(6);
    folderRow->addWidget(new QLabel(QStringLiteral("データフォルダ"), this));
    dataFolder_ = new QLineEdit(qs(view_.dataFolder), this);
    dataFolder_->setObjectName(QStringLiteral("dataFolder"));
    dataFolder_->setReadOnly(true);
    // Puts the cursor at the start, so a path longer than the field shows its beginning.
    dataFolder_->setCursorPosition(0);
    folderRow->addWidget(dataFolder_, 1);
    openFolderButton_ = new QPushButton(qs(kOpenFolderCaption), this);
    openFolderButton_->setObjectName(QStringLiteral("openFolderButton"));
    // Not auto-default, so Enter goes to the close button, which is the default.
    openFolderButton_->setAutoDefault(false);
    folderRow->addWidget(openFolderButton_);
    column->addLayout(folderRow);

    column->addWidget(new QLabel(QStringLiteral("使用しているライブラリとフォント"), this));
    components_ = new QTreeWidget(this);
    components_->setObjectName(QStringLiteral("components"));
    components_->setRootIsDecorated(false);
    components_->setSelectionMode(QAbstractItemView::NoSelection);
    components_->setFocusPolicy(Qt::NoFocus);
    components_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("版"),
                                  QStringLiteral("ライセンス"), QStringLiteral("用途")});
    for (const auto& c : view_.components) {
        new QTreeWidgetItem(components_, {qs(c.name), qs(c.version), qs(c.licence), qs(c.use)});
    }
    for (int i = 0; i < components_->columnCount(); ++i) components_->resizeColumnToContents(i);
    components_->header()->setStretchLastSection(true);
    // Every row in sight without scrolling.
    const int rowHeight = components_->sizeHintForRow(0);
    // The height is one row's hint times the number of rows, plus the header and both frame edges
    // and 2 more pixels.
    components_->setFixedHeight(rowHeight * static_cast<int>(view_.components.size()) +
                                components_->header()->sizeHint().height() +
                                2 * components_->frameWidth() + 2);
    column->addWidget(components_);

    column->addWidget(new QLabel(QStringLiteral("ライセンス"), this));
    notices_ = new QPlainTextEdit(this);
    notices_->setObjectName(QStringLiteral("notices"));
    notices_->setReadOnly(true);
    notices_->setPlainText(qs(view_.notices));
    notices_->setMinimumHeight(160);
    column->addWidget(notices_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setMinimumSize(88, 28);
    close->setDefault(true);
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(openFolderButton_, &QPushButton::clicked, this, &AboutWindow::openDataFolder);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The width comes from the column widths after they were fitted to their contents, plus both
    // frame edges. The dialog gets 40 pixels more for the margins, at least 520 pixels wide and
    // 520 high.
    int tableWidth = 2 * components_->frameWidth();
    for (int i = 0; i < components_->columnCount(); ++i) tableWidth += components_->columnWidth(i);
    resize(std::max(520, tableWidth + 40), 520);
}

void AboutWindow::openDataFolder() {
    // When the folder cannot be opened, the message shows the failure text with the path on a
    // second line.
    if (!dialogs().openFolder(qs(view_.dataFolder))) {
        dialogs().message(this, qs(kOpenFolderFailed) + QStringLiteral("\n") + qs(view_.dataFolder),
                          QString::fromLatin1(kAppTitle), UserDialogs::Icon::Exclamation);
    }
}

}  // namespace zelvanor::gui
