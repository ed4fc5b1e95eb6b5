#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "core/shell/program_version.hpp"
#include "gui/about/about_window.hpp"
#include "gui/shell/main_window.hpp"
#include "gui/shell/startup.hpp"
#include "recording_dialogs.hpp"

using namespace zelvanor;
using namespace zelvanor::gui;

// バージョン情報… from the main window: the version --version prints, the data folder in use and
// its button, the licences; and a picture of it in the screenshots folder.
class AboutWindowTest : public QObject {
    Q_OBJECT

  private:
    static AboutWindow* openFromMenu(MainWindow& w) {
        w.findChild<QAction*>("aboutAction")->trigger();
        return w.findChild<AboutWindow*>();
    }

  private slots:
    void initTestCase() { setUpJapaneseUi(); }

    void showsTheVersionAndTheDataFolderAndOpensIt() {
        RecordingDialogs answers;
        QTemporaryDir dir;
        MainWindow w{AppPaths(dir.path().toStdString())};
        w.show();
        AboutWindow* about = openFromMenu(w);
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(
            about->findChild<QLabel*>("versionLabel")->text(),
            QStringLiteral("バージョン ") + QString::fromStdString(std::string(programVersion())));
        QCOMPARE(about->findChild<QLineEdit*>("dataFolder")->text(), dir.path());

        auto* components = about->findChild<QTreeWidget*>("components");
        QStringList names;
        for (int i = 0; i < components->topLevelItemCount(); ++i) {
            names << components->topLevelItem(i)->text(0);
        }
        QVERIFY2(
            names.contains("Qt 6") && names.contains("SQLite") && names.contains("IPA P ゴシック"),
            qPrintable(names.join('|')));
        QCOMPARE(components->topLevelItem(0)->text(1), QString::fromLatin1(qVersion()));
        // Every row shows without scrolling; the notices scroll.
        QVERIFY(!components->verticalScrollBar()->isVisible());
        auto* notices = about->findChild<QPlainTextEdit*>("notices");
        QVERIFY(notices->toPlainText().contains("GNU Lesser General Public License"));
        QVERIFY(notices->verticalScrollBar()->maximum() > 0);

        QDir().mkpath(QStringLiteral(ZELVANOR_SCREENSHOTS));
        QVERIFY(about->grab().save(QStringLiteral(ZELVANOR_SCREENSHOTS "/about_window.png")));

        auto* open = about->findChild<QPushButton*>("openFolderButton");
        QCOMPARE(open->text(), QStringLiteral("フォルダを開く"));
        open->click();
        QCOMPARE(answers.openedFolders, QStringList{dir.path()});
        QVERIFY(answers.shown.empty());
        // When no file manager takes it, the user is told which folder it was.
        answers.openFolderAnswer = false;
        open->click();
        QCOMPARE(answers.shown.size(), std::size_t{1});
        QVERIFY(answers.shown[0].text.contains(dir.path()));

        // A second time from the menu brings the same window forward.
        QCOMPARE(openFromMenu(w), about);
        QCOMPARE(w.findChildren<AboutWindow*>().size(), 1);
        about->findChild<QPushButton*>("closeButton")->click();
        QTRY_VERIFY(w.findChildren<AboutWindow*>().isEmpty());
    }
};

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
