#pragma once

// Turns an apparent magnitude into a dot: one of 17 hand-made pixel patterns and a
// grey level, so that brighter objects are drawn larger rather than only lighter.
// Every drawable object of the program starts from this table.

class CDeviceContext;

class CStarDotTable {
public:
    struct Row {
        int pixelCount = 0;       // pixels the brightness is spread over
        int brightnessLimit = 0;  // largest brightness that still takes this row
    };
    static constexpr int kRowCapacity = 20;
    static constexpr int kRowCount = 17;

    CStarDotTable();

    // Row, grey level (1 to 255) and brightness of a magnitude. Magnitudes fainter
    // than 6 (and NaN) take the faintest dot; very bright ones the largest.
    void MagnitudeToDot(double magnitude, int& imageIndex, int& shade, int& intensity) const;

    // Draws the pattern of a row centred at (x, y) in grey, with the context's DC
    // pen, whose colour it sets. False, with nothing drawn, for a row outside 0-16.
    bool DrawStarDot(CDeviceContext& dc, int x, int y, int row, int grey) const;

    bool DrawStarByMagnitude(CDeviceContext& dc, int x, int y, double magnitude) const;

    const Row& RowAt(int row) const { return rows_[row]; }

protected:
    Row rows_[kRowCapacity];
};
