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
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

// A top that leaves some room over the highest value, on a round step.
double niceTop(double highest) {
    const double step = highest <= 200 ? 50 : highest <= 500 ? 100 : 250;
    return std::max(step * 2, std::ceil(highest * 1.05 / step) * step);
}

}  // namespace

QColor personaColour(std::size_t persona) {
    // 翠 jade, 碧 blue, the user's an orange that stands apart from both.
    static const QColor kColours[] = {QColor(0x2E, 0x8B, 0x57), QColor(0x1F, 0x5F, 0xA8),
                                      QColor(0xD9, 0x7A, 0x1C)};
    return kColours[std::min<std::size_t>(persona, 2)];
}

void fillReturnChart(QChart& chart, const Breakdown& breakdown, BetType bet,
                     const std::array<std::string, kPersonaCount>& personas) {
    clear(chart);
    const auto b = static_cast<std::size_t>(bet);
    const auto& groups = breakdown.groups;
    const int count = static_cast<int>(groups.size());
    const bool labelled = count <= kLabelledGroups;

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
            highest = std::max(highest, (labelled ? f.returnHigh : f.returnRate) * 100);
        }
        bars->append(set);
    }
    chart.addSeries(bars);

    auto* categories = new QBarCategoryAxis;
    for (const AnalysisGroup& g : groups) categories->append(text(g.label));
    categories->setLabelsVisible(labelled);
    categories->setGridLineVisible(false);
    auto* rates = new QValueAxis;
    rates->setRange(0, niceTop(highest));
    rates->setLabelFormat(QStringLiteral("%.0f%%"));
    rates->setTickType(QValueAxis::TicksDynamic);
    rates->setTickAnchor(0);
    rates->setTickInterval(niceTop(highest) <= 400 ? 50 : 100);
    rates->setMinorTickCount(0);
    chart.addAxis(categories, Qt::AlignBottom);
    chart.addAxis(rates, Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(rates);

    const auto line = [&](QLineSeries* series) {
        chart.addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(rates);
    };
    // The interval as a whisker with its two ends over each bar.
    if (labelled) {
        const double cap = kBarWidth / kPersonaCount / 4;
        for (int i = 0; i < count; ++i) {
            for (std::size_t p = 0; p < kPersonaCount; ++p) {
                const BetFigures& f = groups[static_cast<std::size_t>(i)].figures[p][b];
                if (groups[static_cast<std::size_t>(i)].races == 0) continue;
                const double x =
                    i - kBarWidth / 2 + (static_cast<double>(p) + 0.5) * kBarWidth / kPersonaCount;
                const double low = f.returnLow * 100, high = f.returnHigh * 100;
                auto* whisker = new QLineSeries;
                *whisker << QPointF(x - cap, low) << QPointF(x + cap, low) << QPointF(x, low)
                         << QPointF(x, high) << QPointF(x - cap, high) << QPointF(x + cap, high);
                whisker->setPen(QPen(personaColour(p).darker(170), 1.2));
                line(whisker);
            }
        }
    }
    // Break-even: every yen staked back.
    auto* even = new QLineSeries;
    even->setName(QStringLiteral("100%"));
    *even << QPointF(-0.5, 100) << QPointF(std::max(count, 1) - 0.5, 100);
    even->setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.5, Qt::DashLine));
    line(even);

    // Only the personas in the legend: the whiskers are explained by the table's heading.
    const auto markers = chart.legend()->markers();
    for (QLegendMarker* marker : markers) {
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
        for (std::size_t i = 0; i < byDate.groups.size(); ++i) {
            // The key is the day as YYYY-MM-DD.
            const QDate day = QDate::fromString(text(byDate.groups[i].key), Qt::ISODate);
            const qint64 ms = QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
            if (i == 0) first = ms;
            last = ms;
            const auto value = static_cast<double>(balances[p][i]);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            series->append(static_cast<double>(ms), value);
        }
        chart.addSeries(series);
        series->attachAxis(dates);
        series->attachAxis(yen);
    }
    if (first == last) last = first + 24 * 3600 * 1000;
    dates->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    const double margin = std::max(1000.0, (highest - lowest) * 0.05);
    yen->setRange(lowest - margin, highest + margin);
    yen->applyNiceNumbers();

    // The line where the money staked is all back.
    auto* zero = new QLineSeries;
    zero->setName(QStringLiteral("±0"));
    zero->append(static_cast<double>(first), 0);
    zero->append(static_cast<double>(last), 0);
    zero->setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    chart.addSeries(zero);
    zero->attachAxis(dates);
    zero->attachAxis(yen);
}

}  // namespace zelvanor::gui
