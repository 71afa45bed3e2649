#pragma once

#include <QtGlobal>

// Every value the program keeps under its settings key, with its type and the default a reader gets
// when it is absent. Readers take names and defaults from here only (SettingsStore::value/find).
namespace Lodrex::Settings {

struct TextSetting {
    const char* name;
    const char* defaultValue; // nullptr: no default, an absent value reads as empty text
};

struct IntSetting {
    const char* name;
    qint32 defaultValue;
};

// A history: one text value per entry, named prefix + index, numbered from 0 without gaps, most
// recent first. Writers keep at most maxEntries.
struct HistorySetting {
    const char* prefix;
    int maxEntries;
};

// Main window.
inline constexpr TextSetting Window{"Window", "Maximized"}; // "Maximized" or "Normal"
inline constexpr IntSetting X{"X", 66};                     // last normal-state bounds
inline constexpr IntSetting Y{"Y", 66};
inline constexpr IntSetting W{"W", 600};
inline constexpr IntSetting H{"H", 380};
inline constexpr IntSetting Split{"Split", 170}; // folder pane width
// Comment panel height. The window's real default is four times the comment splitter's minimum size
// at restore time; 100 is that for the designed font.
inline constexpr IntSetting YSplit{"YSplit", 100};
inline constexpr IntSetting Col0{"Col0", 120};          // Filename column
inline constexpr IntSetting Col1{"Col1", 60};           // Size
inline constexpr IntSetting Col2{"Col2", 120};          // Modified
inline constexpr IntSetting Col3{"Col3", 120};          // Date
inline constexpr TextSetting View{"View", "Thumbnail"}; // "Details" or "Thumbnail"
inline constexpr TextSetting Fit{"Fit", "Fit"};         // "Full", "Fit", "Width" or "Height"
inline constexpr TextSetting Folder{"Folder", nullptr}; // starting folder of the Open Folder dialog
inline constexpr TextSetting Font{"Font", "Microsoft Sans Serif"}; // comment box font family
inline constexpr TextSetting FontSize{"FontSize", "9.75"}; // points, decimal text in the user's format
inline constexpr IntSetting FontStyle{"FontStyle", 0};     // 1 bold, 2 italic, 4 underline, 8 strikeout
inline constexpr HistorySetting NameHistory{"Name", 100};  // new-name box

// Bulk rename.
inline constexpr HistorySetting PatternHistory{"Pattern", 20};
inline constexpr IntSetting AutoNumberNext{"AutoNumberNext", 1};
inline constexpr IntSetting AutoNumberDigits{"AutoNumberDigits", 6};
inline constexpr IntSetting BulkRenameW{"BulkRenameW", 660}; // dialog size the user gave it
inline constexpr IntSetting BulkRenameH{"BulkRenameH", 440};

// Comments.
inline constexpr TextSetting Template{"Template", nullptr}; // last comment template inserted

// External editor: absent opens pictures with the system's default program.
inline constexpr TextSetting Editor{"Editor", nullptr};

// Picture window.
inline constexpr TextSetting NewWindow{"NewWindow", "Normal"}; // "Maximized" or "Normal"
inline constexpr IntSetting NewWindowW{"NewWindowW", 500};
inline constexpr IntSetting NewWindowH{"NewWindowH", 380};

} // namespace Lodrex::Settings
