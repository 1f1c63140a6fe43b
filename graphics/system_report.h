// graphics/system_report.h
// The description of the machine written into the report log at start: the system,
// the processor, memory and disk (SysInfoReport), then the screen mode with either the
// DirectDraw video memory or the diagnostic block of each display with the quad
// device's capabilities (DDReportDisplay). Also the few questions other code asks of
// the machine: the system version and how much video memory is free.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/win_types.h"

struct CPUINFO {
    char szBrand[256];
    char szVendor[256];
    int bMMX, bSSE, bSSE2;
    int b3DNow, b3DNowExt;
    double dClock;  // Hz
};

// 1 written; 0 when the report log cannot be opened.
int SysInfoReport();
// bFull adds the format table to the diagnostic block. 1 written; 0 when the log
// cannot be opened.
int DDReportDisplay(BOOL bFull);
// The diagnostic block of every display into file: 1 done; 0 outside Direct3D mode.
int DDReportDxDiag(FILE* file, BOOL bFull);
// Both 0 outside DirectDraw mode.
void DDGetVidMem(int* freeMB, int* totalMB);

// The system's name, its service-pack text (here the distribution), platform and
// build into name (size bytes; may be null); major and minor as the version table
// gives them (5 and 1 for a system outside it). The length written.
int SysInfoOSName(char* name, int size, int* major, int* minor);
BOOL IsOSVersionAtLeast(int major, int minor);
void SysInfoCPU(CPUINFO* info);
// The clock the system states, in Hz (no measuring, so start-up does not wait).
double SysInfoCPUClock();
// Free bytes for the caller on directory's file system (null: the game folder), at
// most 2,147,483,647; 0 on failure.
DWORD SysInfoDiskFree(const char* directory);
