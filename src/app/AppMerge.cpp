// Merging another log into the open log (File > Merge); the handheld's upload is merged by
// src/handheld/AppUpload.cpp with the same two steps.

#include "app/AppMerge.h"
#include "app/App.h"
#include "app/MergeFile.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>

void AppMerge::InsertRead(const MergeFile::ReadResult& read)
{
    if (read.ok && !read.entries.isEmpty()) {
        MergeFile::InsertAll(read.entries);
        // Marked before the views are refreshed: entries merged are entries to save, even when
        // showing them fails.
        Globals::modifiedLog = true;
        LogViews::Installed().FillLogListBox(-1);
        // The merged entries are selected: the view on show is drawn again with them.
        LogViews::Installed().SelectionChanged();
    }
}

void AppMerge::TellRead(const MergeFile::ReadResult& read, const QString& fileName)
{
    // A file that could not be opened is passed over; one that was refused says why.
    if (!read.ok && !read.message.isEmpty())
        Platform::Prompt().MsgBox(read.message);
    if (read.ok && !read.warnings.isEmpty()) {
        Platform::Prompt().MsgBox(
            QStringLiteral("Parts of \"%1\" were damaged; its entries were merged as far as they could be read:")
                .arg(fileName) +
            QLatin1Char('\n') + read.warnings.join(QLatin1Char('\n')));
    }
}

void App::MergeEntries(const QFileInfo& file, bool palmUpload)
{
    if (file.filePath().isEmpty())
        return;
    MergeFile::ReadResult read;
    {
        // One pass over the file, then one merge over the log and one refill of the lists.
        const Platform::WaitCursor wait;
        read = MergeFile::Read(file.absoluteFilePath(), palmUpload);
        AppMerge::InsertRead(read);
    }
    AppMerge::TellRead(read, file.fileName());
}
