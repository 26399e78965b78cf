/*
 * Builds a preview by finding the last configuration update sent to the address. It loads that
 * record and the configuration folder as diff inputs and compares them without images. summary
 * then picks one text according to the state.
 */
#include "UpdatePreview.h"

#include "core/diff/ConfigurationDiff.h"
#include "core/diff/DiffInput.h"
#include "core/text/TextTable.h"

namespace {
constexpr int neverUpdatedText = 1063;
constexpr int changesText = 1064;
constexpr int noChangesText = 1065;
constexpr int unavailableText = 1068;
}

UpdatePreview UpdatePreview::make(const QList<HistoryEntry> &history, const QString &configurationFolder,
    const QString &address, const TextTable &texts)
{
    UpdatePreview preview;
    preview.address = address;
    const std::optional<HistoryEntry> last = UpdateHistory::lastConfigurationUpdate(history, address);
    // Without such an update the preview keeps its default state, NeverUpdated.
    if (!last)
        return preview;
    preview.base = last->record;
    const DiffInput older = DiffInput::loadRecord(last->folder, texts);
    const DiffInput newer = DiffInput::loadConfiguration(configurationFolder, texts, &older);
    const ConfigurationDiff diff = ConfigurationDiff::compare(older, newer, DiffOptions { .images = false });
    // Set before the checks so that any error return leaves the preview Unavailable. Of the older
    // input, the newer input and the diff, the first error found is the one kept.
    preview.state = State::Unavailable;
    preview.error = !older.ok() ? older.error : !newer.ok() ? newer.error : diff.error;
    if (!preview.error.isEmpty())
        return preview;
    preview.state = State::Changes;
    preview.lines = diff.lines(texts);
    preview.changeCount = int(diff.entries.size());
    return preview;
}

QString UpdatePreview::summary(const TextTable &texts) const
{
    switch (state) {
    case State::NeverUpdated:
        return texts(neverUpdatedText).arg(address);
    case State::Changes:
        // base is always set here, since Changes is only reached after base was taken from the
        // record.
        return changeCount == 0 ? texts(noChangesText).arg(address, base->timeText())
                                : texts(changesText).arg(address, base->timeText()).arg(changeCount);
    case State::Unavailable:
        return texts.format(UserText(unavailableText).arg(error));
    }
    return {};
}
