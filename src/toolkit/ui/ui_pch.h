#pragma once
// The wxWidgets headers every part of the ui layer uses; compiled once as the
// layer's precompiled header.

#include <wx/wx.h>
#include <wx/artprov.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/stream.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>
#include <wx/zipstrm.h>
