#pragma once

// The orbit segments of one Solar System frame that pass behind an orbit plate without
// being wholly hidden by it. They are collected while the orbits are drawn and drawn at
// the end with the plates cut out of the clip, so a plate covers exactly what lies behind
// it. Render thread only; reset before the bodies are drawn and cleared after.

#include "astro/StarDotTable.h"
#include "solar/OrbitPlaneOverlay.h"

class CDeviceContext;

class COrbitLineList : public CStarDotTable {
public:
    static constexpr int kCapacity = 10000;

    struct Segment {
        OrreryPoint start;
        OrreryPoint end;
        int grey = 0;  // the low byte is the grey level
    };
    struct List {
        Segment segments[kCapacity];
        int count = 0;
    };

    COrbitLineList();

    void Reset(const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b);
    // Behind plate A only goes to list 1, behind B only to list 2, behind both to list 3,
    // behind neither nowhere. A full list drops the segment.
    void AddSegment(const OrreryPoint& p1, const OrreryPoint& p2, bool behindA, bool behindB, int grey);
    void Draw(CDeviceContext& dc) const;
    void Clear();

    const List& BehindA() const { return lists_[0]; }
    const List& BehindB() const { return lists_[1]; }
    const List& BehindBoth() const { return lists_[2]; }

private:
    static void DrawList(CDeviceContext& dc, const List& list);

    const COrbitPlaneOverlay* a_ = nullptr;
    const COrbitPlaneOverlay* b_ = nullptr;
    List lists_[3];
};

// The one list of the process, used by the orrery drawing on the render thread.
extern COrbitLineList g_orbitLineList;
