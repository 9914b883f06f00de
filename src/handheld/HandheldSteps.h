#pragma once

// Test instruments of the handheld exchange, empty in the program.
//
// `reached` runs at each step that leaves something on disk, with the step's name, so that a test can
// stop the program there as a kill would, or act in between as the handheld or another copy of the
// program would:
//   "upload watched"     "Palm Log" was looked at once more while the start waits for the handheld to be
//                        done with it (nothing is left on disk)
//   "upload taken"       "Palm Log" has its hidden name of the program's own
//   "upload read"        its bytes were read once (again while it keeps changing)
//   "upload copied"      the program's copy of it is whole in the program's folder
//   "upload previous"    the taken file is "Palm Log (previous)"
//   "copy noted"         the copy's note says which log it is merged into, before it is merged
//   "save noted"         a save's note, right before the log replaces the old one
//   "copy removed"       a saved log holds the copy: the copy is gone, its note not yet

#include <QString>
#include <functional>

struct HandheldSteps
{
    static inline std::function<void(const QString& step)> reached;

    static void Reached(const char* step)
    {
        if (reached)
            reached(QString::fromLatin1(step));
    }
};
