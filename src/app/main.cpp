#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setObjectName("frm_Main");
    w.setWindowTitle("Corvisk Tessarine");
    w.show();
    return app.exec();
}
