/*
 * Answers from Qt's process-wide network information, loading a back end when none exists yet.
 */
#include "update/InternetConnection.h"

#include <QNetworkInformation>

bool InternetConnected()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return true;
    // Unknown, Local and Site count as connected too, not just Online.
    return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}
