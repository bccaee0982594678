// The plain Qt Widgets program the start-up benchmark starts beside the program: one window, shown as
// soon as the application object exists, titled "Plain Window"; it ends on SIGTERM.
#include <csignal>

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::signal(SIGTERM, [](int) { QApplication::quit(); });
  QWidget window;
  window.setWindowTitle("Plain Window");
  window.resize(320, 200);
  window.show();
  return application.exec();
}
