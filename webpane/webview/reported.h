#pragma once

#include <QCoro/QCoroTask>
#include <string>

namespace webpane {

// Runs a browser call that nobody waits for; its failure goes to the error sink.
void reported(QCoro::Task<> call, std::string where);

}  // namespace webpane
