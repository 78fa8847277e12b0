#include "shell/grafik.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "core/grafik.hpp"

namespace qv::shell {

namespace {

// The renderer string of the system's OpenGL; empty when no context can be made current.
QString opengl_renderer() {
    QOpenGLContext kontext;
    if (!kontext.create()) return {};
    QOffscreenSurface flaeche;
    flaeche.setFormat(kontext.format());
    flaeche.create();
    if (!flaeche.isValid() || !kontext.makeCurrent(&flaeche)) return {};
    const auto* text = reinterpret_cast<const char*>(kontext.functions()->glGetString(GL_RENDERER));
    QString renderer = text ? QString::fromLatin1(text) : QString();
    kontext.doneCurrent();
    return renderer;
}

}  // namespace

void szenengraph_waehlen() {
    // A choice made by the user's environment wins.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
    const QString renderer = opengl_renderer();
    if (renderer.isEmpty() || ist_software_rasterisierer(renderer.toStdString()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace qv::shell
