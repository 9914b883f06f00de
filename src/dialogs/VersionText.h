#pragma once

// The program's version text: the word Version, a blank and the version number, then a comma, a
// blank and the release date ("Version 1.0.0, December 14, 2026"). The About window shows it cut
// in two, the feedback form and the version check send and compare it whole.

#include <QString>

QString VersionText();

struct VersionParts
{
    QString version; // everything before the first comma
    QString date;    // everything after that comma and the blank that follows it
};

// Cuts a version text at its first comma only, so a date that holds a comma of its own keeps it.
// A text without a comma is all version and no date.
VersionParts SplitVersionText(const QString& text);
