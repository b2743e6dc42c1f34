#include "ui/QuickSetup.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace QuickSetup {
void useSoftwareRendering() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
}  // namespace QuickSetup
