#include "tools/demo-site/DemoPages.h"

namespace demosite {
namespace {

std::string HtmlPage(const std::string& strTitle, const std::string& strText) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + strTitle +
           "</title></head>\n<body style=\"font-family:sans-serif;margin:3em\"><h1>" + strTitle + "</h1>\n<p>" +
           strText + "</p>\n<p><small>Norvane demo site</small></p></body></html>\n";
}

std::string Escape(const std::string& strText) {
    std::string strEscaped;
    for (char ch : strText) {
        switch (ch) {
            case '<': strEscaped += "&lt;"; break;
            case '>': strEscaped += "&gt;"; break;
            case '&': strEscaped += "&amp;"; break;
            case '"': strEscaped += "&quot;"; break;
            default: strEscaped += ch; break;
        }
    }
    return strEscaped;
}

std::string OneLine(const std::string& strText) {
    std::string strLine;
    for (char ch : strText) {
        switch (ch) {
            case '\\': strLine += "\\\\"; break;
            case '\n': strLine += "\\n"; break;
            case '\r': strLine += "\\r"; break;
            default: strLine += ch; break;
        }
    }
    return strLine;
}

}  // namespace

bool IsCollectorPath(const std::string& strPath) { return strPath == "/collect" || strPath == "/mp/collect"; }

PageResponse MakePage(const std::string& strPath, const std::string& strKey, const std::string& strLanguage) {
    PageResponse response;
    if (IsCollectorPath(strPath)) {
        response.strType = "text/plain";
        // The current protocol's collector answers an accepted event with no content.
        if (strPath == "/mp/collect") response.nStatus = 204;
        return response;
    }
    std::string strLanguageNote = strLanguage.empty() ? "" : " (language: " + Escape(strLanguage) + ")";
    if (strPath == "/producturl" && strKey == "license_agreement") {
        response.strBody = HtmlPage("Norvane Vellumpod License Agreement",
                                    "This demo product may be installed and used for trying out the installer." +
                                        strLanguageNote);
    } else if (strPath == "/producturl" && strKey == "installed") {
        response.strBody = HtmlPage("Norvane Vellumpod is installed",
                                    "Thank you for installing Norvane Vellumpod. Click Start in the installer to "
                                    "run it." + strLanguageNote);
    } else if (strPath == "/" || strPath == "/producturl") {
        response.strBody = HtmlPage("Norvane", "Norvane demo site.");
    } else {
        response.nStatus = 404;
        response.strBody = HtmlPage("Not found", "There is no page " + Escape(strPath) + " here.");
    }
    return response;
}

std::string FormatHitLine(const std::string& strScheme, const std::string& strMethod, const std::string& strTarget,
                          int nStatus, const std::string& strBody) {
    std::string strLine = strScheme + " " + strMethod + " " + strTarget + " " + std::to_string(nStatus);
    return strBody.empty() ? strLine : strLine + " " + OneLine(strBody);
}

}  // namespace demosite
