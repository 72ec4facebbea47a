_('$)AVPND ab');
_('ok $)AWV')
