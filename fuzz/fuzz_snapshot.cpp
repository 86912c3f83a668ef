// Any bytes found where a snapshot of unsaved work should be decode to a snapshot or to a
// problem without crashing; one that decodes is encoded back to the same snapshot.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "document/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Snapshot snapshot;
    if (decodesnapshot(bytes, snapshot) != SnapshotProblem::None) return 0;
    Snapshot again;
    if (decodesnapshot(encodesnapshot(snapshot), again) != SnapshotProblem::None) std::abort();
    if (again.text != snapshot.text || again.filename != snapshot.filename || again.mode != snapshot.mode ||
        again.linebreaks != snapshot.linebreaks)
        std::abort();
    return 0;
}
