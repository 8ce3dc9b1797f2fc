#pragma once
// Filing done again from results.jsonl. When a document is answered, its result line is the one
// write flushed to disk: it names the inbox file (and the digest of its text), the folder and the
// name of the filed copy, chosen before the line is written, and, when the filed copy holds the
// listener's changes, that text. The filing itself (the move out of the inbox, the new text) is
// not flushed, so a power failure may leave any part of it undone: the copy missing, holding the
// text as received, empty or cut short, the inbox file still there. Start-up checks every line
// written since the last check and completes what the line says; a copy under the recorded name
// that is none of those (a file someone else put there) is left alone and the document filed
// under the next free name. Once every filing is on disk, results.checked says how far the lines
// are checked, so later starts look only at what came after.
#include "standins/zuduzuru/Folders.h"

#include <QString>

#include <functional>

namespace zuduzuru {

struct RefilingOutcome {
    bool ok = true; // false: results.jsonl could not be read or the check not recorded (why)
    QString why;
    int checked = 0; // lines looked at
    int redone = 0; // filings completed from their line
    int left = 0; // filings that could not be completed (looked at again by the next check)
};

// Checks the lines written since the last check, completes their filings, flushes them to disk
// and records the check. A line cut short at the end of the file (a stop while it was written:
// never flushed, so never acted on) is removed first. Hidden temporaries the server left in the
// filing folders are removed. `report` gets a line for each filing completed or left.
RefilingOutcome refileRecordedResults(const SpoolFolders& spool, const std::function<void(const QString&)>& report);

} // namespace zuduzuru
