#pragma once

#include "core/shell/app_paths.hpp"
#include "core/shell/data_session.hpp"

namespace zelvanor {

// Connections opened for one call and closed after it, as a separate run of the command line
// would make them: `importResults(OwnConnections(paths))`.
class OwnConnections {
  public:
    explicit OwnConnections(const AppPaths& paths) : work_(paths) {}
    operator WorkConnections&() { return work_; }  // NOLINT: stands for the connections

  private:
    WorkConnections work_;
};

}  // namespace zelvanor
