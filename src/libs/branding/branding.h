#pragma once
// Branding of the two programs: application names per edition, manufacturer,
// versions and the start picture. Answers come from the optional branding.ini
// beside the program (section [Branding]); every key has a built-in default.
//
//   [Branding]
//   AppNameNode=Velmox          ; name of the node edition
//   AppNamePro=Zel              ; name of the project edition
//   Manufacturer=Trelvandor
//   Version=210                 ; version of this branding (>= 200)
//   ManufacturerVersion=100
//   StartupOnlyPic=0            ; 1: the start-up window shows only the picture

#include <filesystem>
#include <string>

/// Version the branding answers when branding.ini does not say.
constexpr int kBrandingDefaultVersion = 210;
/// Lowest interface version the branding speaks.
constexpr int kBrandingMinimumVersion = 200;

/// True when the branding speaks interface version `appVersion` (200 up to its own version).
bool UsrNotifyAppLinkVersion(int appVersion);
/// Version of the branding.
int UsrGetDLLVersion();
/// Application name of the node edition.
std::string UsrGetAppNameNode();
/// Application name of the project edition.
std::string UsrGetAppNamePro();
/// Manufacturer name.
std::string UsrGetManufacturer();
/// Version of the manufacturer's branding data (shown by the info window).
int UsrGetManufacturerDLLVersion();
/// True when the start-up window shows only the picture.
bool UsrStartupOnlyPic();

/// The branding file read (program directory/branding.ini unless overridden).
std::filesystem::path UsrBrandingFile();
/// Reads another branding file instead (tests; empty restores the default).
void UsrSetBrandingFileForTesting(const std::filesystem::path& file);
