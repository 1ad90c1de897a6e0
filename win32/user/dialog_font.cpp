// Dialog base units: how many pixels a dialog unit is in a given font.
#include <algorithm>
#include <memory>

#include "win32/gdi/device_context.h"
#include "win32/user/dialog_internal.h"

namespace win32::user {

int MultiplyDivide(int value, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    long long product = static_cast<long long>(value) * numerator;
    long long divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Halves round away from zero.
    const long long quotient =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(quotient);
}

DialogBaseUnits BaseUnitsOf(HFONT font) {
    // Measured on a scratch surface: the dialog has no window yet.
    auto scratch = std::make_shared<Surface>(1, 1);
    HDC dc = gdi::OpenWindowDC(nullptr, gdi::DrawTarget{scratch, {0, 0}, {0, 0, 1, 1}});
    DialogBaseUnits units;
    if (!dc) {
        return units;
    }
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc, &metrics)) {
        units.x = std::max<int>(1, metrics.tmAveCharWidth);
        units.y = std::max<int>(1, metrics.tmHeight);
    }
    if (previous) {
        SelectObject(dc, previous);
    }
    gdi::CloseWindowDC(dc);
    return units;
}

}  // namespace win32::user
