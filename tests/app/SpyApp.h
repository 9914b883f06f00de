/*
 * Records in calls the name of each App handler the tests reach, so a test can compare a whole
 * sequence of calls as one string. The menu handlers do nothing else and return false.
 * HandleAppleEvent records the event ID and then passes the event on to App, so the base class's
 * own effects still happen. EnableMenuItems is only counted, and a test can hook onEnableMenuItems
 * to change items at the moment the menu-enabling event runs. _UpdateMenu_Action also keeps the
 * index it was given.
 */
#pragma once

// An application object that writes down which of its handlers and events ran, by their own names,
// instead of doing anything. Made in a test, it is the registered application until it goes.

#include "app/App.h"

#include <QStringList>

class SpyApp final : public App
{
public:
    QStringList calls;
    // The index last passed to _UpdateMenu_Action; it stays 0 until that handler runs.
    int updateMenuIndex = 0;
    int enableMenuItemsCount = 0;
    // Runs inside EnableMenuItems, after it was counted.
    std::function<void()> onEnableMenuItems;

    void EnableMenuItems() override
    {
        ++enableMenuItemsCount;
        if (onEnableMenuItems)
            onEnableMenuItems();
    }
    void Open() override { calls << QStringLiteral("Open"); }
    void OpenDocument(const QFileInfo& file) override { calls << QStringLiteral("OpenDocument ") + file.fileName(); }
    bool HandleAppleEvent(const QString& eventClass, const QString& eventID) override
    {
        calls << QStringLiteral("HandleAppleEvent ") + eventID;
        // Passing the event on lets App set its own flags, such as Globals::openDoc, which the
        // tests check after the spy has recorded the ID.
        return App::HandleAppleEvent(eventClass, eventID);
    }

// #name makes the recorded text the handler's own name, so the strings the tests expect match the
// override names character for character.
#define SPY_HANDLER(name)                                                                                              \
    bool name() override                                                                                               \
    {                                                                                                                  \
        calls << QStringLiteral(#name);                                                                                \
        return false;                                                                                                  \
    }
    SPY_HANDLER(_NewMenu_Action)
    SPY_HANDLER(_FileOpen_Action)
    SPY_HANDLER(_MergeMenu_Action)
    SPY_HANDLER(_FileSave_Action)
    SPY_HANDLER(_SaveAsMenu_Action)
    SPY_HANDLER(_RevertMenu_Action)
    SPY_HANDLER(_PageSetupMenu_Action)
    SPY_HANDLER(_PrintMenu_Action)
    SPY_HANDLER(_FileQuit_Action)
    SPY_HANDLER(_QuitNoSaveMenu_Action)
    SPY_HANDLER(_SelectAll_Action)
    SPY_HANDLER(_SelectRaces_Action)
    SPY_HANDLER(_CriteriaMenu_Action)
    SPY_HANDLER(_ShowSelectedMenu_Action)
    SPY_HANDLER(_HighlightSelectedMenu_Action)
    SPY_HANDLER(_SportsMenu_Action)
    SPY_HANDLER(_PrefsMenu_Action)
    SPY_HANDLER(_CaloriesMenu_Action)
    SPY_HANDLER(_DefaultLogMenu_Action)
    SPY_HANDLER(_LogFolderMenu_Action)
    SPY_HANDLER(_PictFolderMenu_Action)
    SPY_HANDLER(_PalmFolderMenu_Action)
    SPY_HANDLER(_VersionMenu_Action)
    SPY_HANDLER(_FeedbackMenu_Action)
    SPY_HANDLER(_AboutMenu_Action)
#undef SPY_HANDLER

    bool _UpdateMenu_Action(int index) override
    {
        calls << QStringLiteral("_UpdateMenu_Action");
        updateMenuIndex = index;
        return false;
    }
};
