/*
 * Sorts orbit segments by which of two plates they lie behind, then draws each list with just
 * those plates cut out of the clip. Reset stores the plate pointers without owning them, so both
 * plates must live until Clear or the next Reset.
 */
#include "solar/OrbitLineList.h"

#include "astro/Formatting.h"
#include "platform/DeviceContext.h"

COrbitLineList g_orbitLineList;

COrbitLineList::COrbitLineList()
{
    Clear();
}

void COrbitLineList::Reset(const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b)
{
    a_ = a;
    b_ = b;
    for (List& list : lists_)
        list.count = 0;
}

void COrbitLineList::Clear()
{
    Reset(nullptr, nullptr);
}

void COrbitLineList::AddSegment(const OrreryPoint& p1, const OrreryPoint& p2, bool behindA, bool behindB, int grey)
{
    if (!behindA && !behindB)
        return;
    List& list = lists_[behindA && behindB ? 2 : behindA ? 0 : 1];
    if (list.count >= kCapacity)
        return;
    list.segments[list.count++] = {p1, p2, grey};
}

void COrbitLineList::DrawList(CDeviceContext& dc, const List& list)
{
    for (int k = 0; k < list.count; ++k) {
        const Segment& s = list.segments[k];
        const int g = s.grey & 0xFF;
        dc.MoveTo(RoundToInt(s.start.x), RoundToInt(s.start.y));
        dc.SetDCPenColor(RGB(g, g, g));
        dc.LineTo(RoundToInt(s.end.x), RoundToInt(s.end.y));
    }
}

void COrbitLineList::Draw(CDeviceContext& dc) const
{
    const DcPen previousPen = dc.SelectPen(DcPen::DcColour());
    // Cuts add up in the clip: plate A serves the first list, adding B serves the segments behind
    // both, and only then is the clip reset so that B alone is cut for the last list.
    dc.SelectClipRgn(nullptr);
    if (a_)
        a_->ExcludeFromClip(dc);
    DrawList(dc, lists_[0]);
    if (b_)
        b_->ExcludeFromClip(dc);
    DrawList(dc, lists_[2]);  // both plates cut out now
    dc.SelectClipRgn(nullptr);
    if (b_)
        b_->ExcludeFromClip(dc);
    DrawList(dc, lists_[1]);
    dc.SelectClipRgn(nullptr);
    dc.SelectPen(previousPen);
}
