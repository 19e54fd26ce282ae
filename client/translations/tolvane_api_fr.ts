<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>APIError</name>
    <message>
        <source>Too many requests. Try again in a moment.</source>
        <translation>Trop de requêtes. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>Signed out. Please sign in again.</source>
        <translation>Session fermée. Veuillez vous reconnecter.</translation>
    </message>
</context>
</TS>
