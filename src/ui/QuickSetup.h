#pragma once

// Process-wide Qt Quick settings; call once before the first window.
namespace QuickSetup {
// The software scene graph: our windows are small and flat, and it keeps the
// resident size far below what the OpenGL stack costs.
void useSoftwareRendering();
}  // namespace QuickSetup
