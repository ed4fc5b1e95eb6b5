#pragma once

// A generated weekend (seed 1998) imported as a user would: its four archives written to
// `files`, then jockeys, trainers, horses with their race cards, and results imported into the
// data folder, 定数 made first. Returns what the imports reported as problems, "" when every
// import went in.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "core/import/archive_import.hpp"
#include "core/shell/constants.hpp"
#include "core/store/store.hpp"
#include "own_connections.hpp"
#include "sampledata/generator.hpp"

namespace zelvanor::sample {

inline std::string importWeekend(const std::filesystem::path& files, const AppPaths& paths) {
    writeSample(generateSample(SampleSize::Weekend, 1998), files, true);
    {
        Database mast(paths.mastPath());
        ensureConstantsTable(mast);
    }
    struct Quiet final : Notifier {
        void notify(const std::string& text, const std::string&, Icon icon) override {
            if (icon == Icon::Critical || icon == Icon::Exclamation) problems += text;
        }
        std::string problems;
    } notifier;
    const std::pair<ArchiveKind, std::string_view> order[] = {
        {ArchiveKind::Jockeys, kJockeysArchive},
        {ArchiveKind::Trainers, kTrainersArchive},
        {ArchiveKind::Horses, kHorsesAndCardsArchive},
        {ArchiveKind::Results, kResultsArchive},
    };
    for (const auto& [kind, archive] : order) {
        if (!archiveImport(kind, files / std::string(archive), OwnConnections(paths), notifier, {}))
            return std::string(archive) + ": " + notifier.problems;
    }
    return {};
}

}  // namespace zelvanor::sample
