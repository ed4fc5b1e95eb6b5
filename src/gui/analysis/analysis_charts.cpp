/*
 * Draws the analysis charts on a QChart the caller owns, clearing its series and axes first on
 * every fill. fillReturnChart plots each persona's return rate for one bet type per group. Up to
 * kLabelledGroups groups get labelled bars with whiskers for the interval; more groups get one
 * unlabelled line per persona. fillBalanceChart plots each persona's running balance per day on a
 * date axis, with a dashed zero line. The return chart has a dashed 100% line, and personaColour
 * keeps each persona's colour the same across charts.
 */
#include "gui/analysis/analysis_charts.hpp"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QColor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace zelvanor::gui {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

void clear(QChart& chart) {
    // removeAllSeries deletes the series. Axes are only released by removeAxis, so each one is
    // deleted here.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

// A top that leaves some room over the highest value, on a round step.
double niceTop(double highest) {
    // The step grows with the value, and the top is at least two steps. For example, 130 → step
    // 50, 130 × 1.05 / 50 = 2.73, rounded up to 3 → 150; 480 → step 100, 504 / 100 rounded up to 6
    // → 600.
    const double step = highest <= 200 ? 50 : highest <= 500 ? 100 : 250;
    return std::max(step * 2, std::ceil(highest * 1.05 / step) * step);
}

}  // namespace

QColor personaColour(std::size_t persona) {
    // 翠 jade, 碧 blue, the user's an orange that stands apart from both.
    static const QColor kColours[] = {QColor(0x2E, 0x8B, 0x57), QColor(0x1F, 0x5F, 0xA8),
                                      QColor(0xD9, 0x7A, 0x1C)};
    // Indices past 2 take the last colour.
    return kColours[std::min<std::size_t>(persona, 2)];
}

namespace {

QValueAxis* rateAxis(double highest) {
    auto* rates = new QValueAxis;
    const double top = niceTop(highest);
    rates->setRange(0, top);
    rates->setLabelFormat(QStringLiteral("%.0f%%"));
    rates->setTickType(QValueAxis::TicksDynamic);
    rates->setTickAnchor(0);
    // Ticks start at 0, every 50% up to a top of 400% and every 100% above that.
    rates->setTickInterval(top <= 400 ? 50 : 100);
    rates->setMinorTickCount(0);
    return rates;
}

// Break-even, every yen staked back, from -0.5 to count − 0.5 on the groups' axis.
QLineSeries* breakEven(int count) {
    auto* even = new QLineSeries;
    even->setName(QStringLiteral("100%"));
    // With no groups, the line still spans one category, from −0.5 to 0.5.
    even->replace(QList<QPointF>{QPointF(-0.5, 100), QPointF(std::max(count, 1) - 0.5, 100)});
    even->setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.5, Qt::DashLine));
    return even;
}

void attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Many groups (race days): a line per persona over the groups in order, the bars and whiskers
// of thousands of groups being slow to draw and impossible to read.
void fillReturnLines(QChart& chart, const Breakdown& breakdown, std::size_t bet,
                     const std::array<std::string, kPersonaCount>& personas) {
    const auto& groups = breakdown.groups;
    const int count = static_cast<int>(groups.size());
    auto* along = new QValueAxis;
    // Point i stands at x = i, so the range from −0.5 to count − 0.5 leaves half a step at each
    // end, like a category axis.
    along->setRange(-0.5, count - 0.5);
    along->setLabelsVisible(false);
    along->setGridLineVisible(false);
    // Needs at least one group. It is reached only when the count exceeds kLabelledGroups.
    along->setTitleText(QStringLiteral("%1件（%2〜%3）")
                            .arg(count)
                            .arg(text(groups.front().label), text(groups.back().label)));
    // Starting at 100 keeps the break-even line inside the axis even when every rate is lower.
    double highest = 100;
    std::array<QList<QPointF>, kPersonaCount> points;
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        points[p].reserve(count);
        for (int i = 0; i < count; ++i) {
            const double rate =
                groups[static_cast<std::size_t>(i)].figures[p][bet].returnRate * 100;
            points[p].append(QPointF(i, rate));
            highest = std::max(highest, rate);
        }
    }
    QValueAxis* rates = rateAxis(highest);
    chart.addAxis(along, Qt::AlignBottom);
    chart.addAxis(rates, Qt::AlignLeft);
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        auto* series = new QLineSeries;
        series->setName(text(personas[p]));
        series->setPen(QPen(personaColour(p), 1.2));
        series->replace(points[p]);
        attach(chart, series, along, rates);
    }
    attach(chart, breakEven(count), along, rates);
}

}  // namespace

void fillReturnChart(QChart& chart, const Breakdown& breakdown, BetType bet,
                     const std::array<std::string, kPersonaCount>& personas) {
    clear(chart);
    const auto b = static_cast<std::size_t>(bet);
    const auto& groups = breakdown.groups;
    const int count = static_cast<int>(groups.size());
    if (count > kLabelledGroups) {
        fillReturnLines(chart, breakdown, b, personas);
        return;
    }

    auto* bars = new QBarSeries;
    // Bars of the three personas share 0.8 of a category, so their centres are known for the
    // whiskers: category − 0.4 + (persona + ½) × 0.8 / 3.
    constexpr double kBarWidth = 0.8;
    bars->setBarWidth(kBarWidth);
    double highest = 100;
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        auto* set = new QBarSet(text(personas[p]));
        set->setColor(personaColour(p));
        set->setBorderColor(personaColour(p).darker(120));
        for (const AnalysisGroup& g : groups) {
            const BetFigures& f = g.figures[p][b];
            *set << f.returnRate * 100;
            // The axis top follows the interval's upper end, not the rate, so the whiskers fit.
            highest = std::max(highest, f.returnHigh * 100);
        }
        bars->append(set);
    }
    auto* categories = new QBarCategoryAxis;
    for (const AnalysisGroup& g : groups) categories->append(text(g.label));
    categories->setGridLineVisible(false);
    QValueAxis* rates = rateAxis(highest);
    chart.addAxis(categories, Qt::AlignBottom);
    chart.addAxis(rates, Qt::AlignLeft);
    attach(chart, bars, categories, rates);

    // The interval as a whisker with its two ends over each bar.
    const double cap = kBarWidth / kPersonaCount / 4;
    for (int i = 0; i < count; ++i) {
        const AnalysisGroup& g = groups[static_cast<std::size_t>(i)];
        // A group without races gets no whisker; its bars still stand.
        if (g.races == 0) continue;
        for (std::size_t p = 0; p < kPersonaCount; ++p) {
            const BetFigures& f = g.figures[p][b];
            // For example, category 2 and persona 1: 2 − 0.4 + 1.5 × 0.8 / 3 = 2.0, the middle
            // bar's centre.
            const double x =
                i - kBarWidth / 2 + (static_cast<double>(p) + 0.5) * kBarWidth / kPersonaCount;
            const double low = f.returnLow * 100, high = f.returnHigh * 100;
            auto* whisker = new QLineSeries;
            // One line draws the whisker: the lower cap, back to the centre, up to the high end,
            // then the upper cap.
            whisker->replace(QList<QPointF>{QPointF(x - cap, low), QPointF(x + cap, low),
                                            QPointF(x, low), QPointF(x, high),
                                            QPointF(x - cap, high), QPointF(x + cap, high)});
            whisker->setPen(QPen(personaColour(p).darker(170), 1.2));
            attach(chart, whisker, categories, rates);
        }
    }
    QLineSeries* even = breakEven(count);
    attach(chart, even, categories, rates);

    // Only the personas and the 100 % line in the legend: the table's heading explains the
    // whiskers.
    const auto markers = chart.legend()->markers();
    for (QLegendMarker* marker : markers) {
        // A bar series has a marker for each persona's set, so the personas stay in the legend
        // while the whiskers' markers are hidden.
        if (marker->series() != bars && marker->series() != even) marker->setVisible(false);
    }
}

void fillBalanceChart(QChart& chart, const Breakdown& byDate, BetType bet,
                      const std::array<std::string, kPersonaCount>& personas) {
    clear(chart);
    const auto balances = runningBalance(byDate, bet);
    auto* dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("yyyy/MM/dd"));
    // No more ticks than days, or one day's label repeats.
    dates->setTickCount(std::clamp(static_cast<int>(byDate.groups.size()), 2, 6));
    auto* yen = new QValueAxis;
    yen->setLabelFormat(QStringLiteral("%.0f"));
    yen->setTitleText(QStringLiteral("収支（円）"));
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(yen, Qt::AlignLeft);

    double lowest = 0, highest = 0;
    qint64 first = 0, last = 0;
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        auto* series = new QLineSeries;
        series->setName(text(personas[p]));
        series->setPen(QPen(personaColour(p), 2));
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(byDate.groups.size()));
        for (std::size_t i = 0; i < byDate.groups.size(); ++i) {
            // The key is the day as YYYY-MM-DD.
            const QDate day = QDate::fromString(text(byDate.groups[i].key), Qt::ISODate);
            // Each day is plotted at noon of that day.
            const qint64 ms = QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
            if (i == 0) first = ms;
            last = ms;
            const auto value = static_cast<double>(balances[p][i]);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            points.append(QPointF(static_cast<double>(ms), value));
        }
        series->replace(points);
        chart.addSeries(series);
        series->attachAxis(dates);
        series->attachAxis(yen);
    }
    // One day, or none, would give an empty date range, so it is widened to a day.
    if (first == last) last = first + 24 * 3600 * 1000;
    dates->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    // The margin is at least 1,000 yen, or 5% of the span when that is larger. Because lowest and
    // highest start at 0, the zero line is always in sight.
    const double margin = std::max(1000.0, (highest - lowest) * 0.05);
    yen->setRange(lowest - margin, highest + margin);
    yen->applyNiceNumbers();

    // The line where the money staked is all back.
    auto* zero = new QLineSeries;
    zero->setName(QStringLiteral("±0"));
    zero->replace(QList<QPointF>{QPointF(static_cast<double>(first), 0),
                                 QPointF(static_cast<double>(last), 0)});
    zero->setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    chart.addSeries(zero);
    zero->attachAxis(dates);
    zero->attachAxis(yen);
}

}  // namespace zelvanor::gui
