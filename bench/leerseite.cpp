// The engine alone: one window of the app's size with an empty page, nothing else.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView ansicht;
    ansicht.resize(1360, 900);
    ansicht.setHtml(QStringLiteral("<!doctype html><title>leer</title>"));
    ansicht.show();
    return QApplication::exec();
}
