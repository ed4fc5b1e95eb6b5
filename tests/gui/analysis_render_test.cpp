// Pictures of the analysis window over the sample weekend, for people to look at: by course with
// the return rates, and by race day with the running balance; written under the build's
// screenshots folder.

#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/views/analysis.hpp"
#include "gui/analysis/analysis_window.hpp"
#include "gui/shell/main_window.hpp"
#include "recording_dialogs.hpp"
#include "sample_weekend.hpp"

using namespace zelvanor;
using namespace zelvanor::gui;

namespace {

void save(QWidget& w, const char* name) {
    // The charts lay themselves out from the event loop.
    QTest::qWait(100);
    QDir().mkpath(QStringLiteral(ZELVANOR_SCREENSHOTS));
    const QString file =
        QStringLiteral(ZELVANOR_SCREENSHOTS "/") + QString::fromLatin1(name) + ".png";
    QVERIFY2(w.grab().save(file), qPrintable(file));
}

}  // namespace

class AnalysisRenderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9)); }

    void pictures() {
        fixture::ArchivedWeekend weekend;
        MainWindow main(weekend.paths());
        RecordingDialogs answers;
        AnalysisWindow w(main);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.load();
        QVERIFY(answers.shown.empty());
        save(w, "analysis_by_course");

        w.findChild<QComboBox*>("dimensionCombo")
            ->setCurrentIndex(static_cast<int>(AnalysisDimension::Surface));
        w.findChild<QComboBox*>("betCombo")->setCurrentIndex(1);
        save(w, "analysis_by_surface");

        w.findChild<QComboBox*>("dimensionCombo")
            ->setCurrentIndex(static_cast<int>(AnalysisDimension::Date));
        w.findChild<QTabWidget*>("chartTabs")->setCurrentIndex(1);
        save(w, "analysis_balance");
    }
};

QTEST_MAIN(AnalysisRenderTest)
#include "analysis_render_test.moc"
