#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>

namespace test_support {

// Points XDG_DATA_HOME, where the app keeps its data, at a folder for as long as it lives.
class DataHome {
public:
    explicit DataHome(const std::filesystem::path& folder) : previous_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.string()));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", previous_); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    QByteArray previous_;
};

}  // namespace test_support
