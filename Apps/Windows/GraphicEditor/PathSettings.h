#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Config::Windows {

inline constexpr char16_t PathRootSettingName[] = u"ZOLT_QN-PathRoot";
inline constexpr char16_t PathIniSettingName[] = u"PathIni_QN";
inline constexpr char16_t RegistryKeyNotSet[] = u"REGISTRY_KEY_NOT_SET";
inline constexpr char16_t ConfigToolSettingName[] = u"ConfigToolPath";

// The path root written when none is set: the system folder under the user's data folder.
Drawing::StringBuffer DefaultPathRoot();

// The path root from the registry, read afresh; when unset or empty, the default is written and returned, and
// created with its SETUP\MIMICS and TEMPLATE folders when missing.
Drawing::StringBuffer GetPathRoot();

// The full path of the variable configuration tool, read afresh; empty when unset.
Drawing::StringBuffer GetConfigToolPath();

// Replaces the PATHS.ini path by the registry's when that is set and names something that exists.
void ApplyPathIniSetting(Drawing::StringBuffer& path);

// Takes a folder named in PATHS.ini when it is usable, otherwise keeps (and creates) the default.
void ApplyFolderOverride(Drawing::StringBuffer& folder, const Drawing::StringBuffer& value);

// The folders of the installation tree below the root, with the overrides of PATHS.ini.
struct Folders {
    Drawing::StringBuffer mimics;
    Drawing::StringBuffer setup;
    Drawing::StringBuffer templates;
    Drawing::StringBuffer symbolCollection;   // the symbol folder + "\Symbols.xml"
    Drawing::StringBuffer variableCollection; // always below the root, whatever PATHS.ini says
};
Folders GetFolders(const Drawing::StringBuffer& root, const Drawing::StringBuffer& pathsIni);

} // namespace Config::Windows
