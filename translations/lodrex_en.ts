<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Lodrex::BrowseContext</name>
    <message numerus="yes">
        <source>%n Image(s)</source>
        <translation>
            <numerusform>%n Image</numerusform>
            <numerusform>%n Images</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::BulkRename</name>
    <message numerus="yes">
        <source>%n picture(s) cannot get a new name: the run asks whether to retry or skip each.</source>
        <translation>
            <numerusform>%n picture cannot get its new name: the run asks whether to retry or skip it.</numerusform>
            <numerusform>%n pictures cannot get their new names: the run asks whether to retry or skip each.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::CheckedFiles</name>
    <message numerus="yes">
        <source>%n file(s) selected for deletion. Do you want to delete them?</source>
        <translation>
            <numerusform>%n file(s) selected for deletion. Do you want to delete them?</numerusform>
            <numerusform>%n file(s) selected for deletion. Do you want to delete them?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::FileHelpers</name>
    <message numerus="yes">
        <source>%1 is also the comment file of %2: replacing it replaces those pictures&apos; comment too.</source>
        <translation>
            <numerusform>%1 is also the comment file of %2: replacing it replaces that picture&apos;s comment too.</numerusform>
            <numerusform>%1 is also the comment file of %2: replacing it replaces those pictures&apos; comment too.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 is also the XMP sidecar of %2: replacing it replaces those pictures&apos; XMP sidecar too.</source>
        <translation>
            <numerusform>%1 is also the XMP sidecar of %2: replacing it replaces that picture&apos;s XMP sidecar too.</numerusform>
            <numerusform>%1 is also the XMP sidecar of %2: replacing it replaces those pictures&apos; XMP sidecar too.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::FolderBrowser</name>
    <message numerus="yes">
        <source>Its XMP sidecar(s) go with it: %1</source>
        <translation>
            <numerusform>Its XMP sidecar goes with it: %1</numerusform>
            <numerusform>Its XMP sidecars go with it: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::LodrexDirectory</name>
    <message numerus="yes">
        <source>%n pictures left out: their names are not valid UTF-8</source>
        <translation>
            <numerusform>%n picture left out: its name is not valid UTF-8</numerusform>
            <numerusform>%n pictures left out: their names are not valid UTF-8</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Lodrex::ProgressDialog</name>
    <message numerus="yes">
        <source>%1 %n files</source>
        <comment>%1 is Moving, Copying, Deleting, Trashing or Renaming</comment>
        <translation>
            <numerusform>%1 %n files</numerusform>
            <numerusform>%1 %n files</numerusform>
        </translation>
    </message>
</context>
</TS>
